/*
 * Lets dispatcher tests run real pools while the window shell is replaced by a recorder. The
 * fixture's call helper dispatches a command, waits for its answer and returns it, so tests read
 * as if every command were synchronous. Shell commands that pass the dispatcher's checks end up in
 * the recorder, where tests can count and inspect them.
 */
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commands/command_dispatcher.h"

namespace braxo::testing_support {

// Records the built-in shell commands it is asked to run and answers each with null.
class RecordingShell final : public ShellCommandHandler {
public:
    struct Call {
        std::string windowLabel;
        std::string command;
        Json args;
    };

    void run(const std::string& windowLabel, std::string_view command, const Json& args, Responder respond) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back({windowLabel, std::string(command), args});
        }
        // Answers after the call is recorded and the lock released: a waiting test then finds the
        // call in the list, and a responder may itself use calls() without deadlocking.
        respond(Json(nullptr));
    }

    std::vector<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// A dispatcher over the given services with small real pools, and a blocking call helper.
struct DispatchFixture {
    explicit DispatchFixture(HostServices services = {})
        : shell(std::make_shared<RecordingShell>())
        , dispatcher(std::move(services), std::make_shared<TaskPool>("async", 2), std::make_shared<TaskPool>("blocking", 2),
              shell)
    {
    }

    Result<Json> call(const std::string& window, std::string_view command, const Json& args) const
    {
        // Shared with the responder because std::function needs a copyable callable, and because
        // an answer that comes after the timeout must still find a live promise.
        auto promise = std::make_shared<std::promise<Result<Json>>>();
        auto future = promise->get_future();
        dispatcher.dispatch(window, command, args, [promise](Result<Json> result) { promise->set_value(std::move(result)); });
        if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            return Error{"test: no answer"};
        return future.get();
    }

    // Must stay declared before the dispatcher, which receives it during construction; members are
    // initialized in declaration order.
    std::shared_ptr<RecordingShell> shell;
    CommandDispatcher dispatcher;
};

}  // namespace braxo::testing_support
