#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "commands/command_entry.h"
#include "commands/shell_command_handler.h"
#include "common/task_pool.h"

namespace braxo {

// Routes one call from a window to a host command or a shell built-in.
//
// Order for host commands: look the name up exactly; decode the declared arguments; check the
// caller's label; then run the body inline (answered before dispatch returns), on the async
// pool or on the blocking pool. A refused or malformed call touches no state.
// Shell built-ins ("shell:<name>") are checked against the caller's capability set and handed to
// the ShellCommandHandler. Thread-safe: dispatch may be called from any thread.
class CommandDispatcher final {
public:
    // `transferPool` takes the downloads (save_download, install_desktop_update); null: the async pool.
    CommandDispatcher(HostServices services, std::shared_ptr<TaskPool> asyncPool,
        std::shared_ptr<TaskPool> blockingPool, std::shared_ptr<ShellCommandHandler> shell,
        std::shared_ptr<TaskPool> transferPool = nullptr);

    void dispatch(const std::string& windowLabel, std::string_view command, const Json& args, Responder respond) const;

    [[nodiscard]] const HostServices& services() const { return m_services; }

private:
    void dispatchShell(const std::string& windowLabel, std::string_view command, const Json& args,
        Responder respond) const;
    void spawn(const CommandSpec& entry, const std::string& windowLabel, Json args, Responder respond) const;

    HostServices m_services;
    std::shared_ptr<TaskPool> m_asyncPool;
    std::shared_ptr<TaskPool> m_blockingPool;
    std::shared_ptr<TaskPool> m_transferPool;
    std::shared_ptr<ShellCommandHandler> m_shell;
};

[[nodiscard]] std::string unknownCommandMessage(std::string_view command);
[[nodiscard]] std::string shellCommandRefusedMessage(std::string_view command, std::string_view windowLabel);

}  // namespace braxo
