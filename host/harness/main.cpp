// braxo-host-cli: the host's commands and events without the window shell, over JSON lines.

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_dispatcher.h"
#include "commands/host_event_sink.h"
#include "harness/harness_main_window.h"
#include "harness/harness_only_commands.h"
#include "harness/harness_options.h"
#include "harness/harness_request.h"
#include "harness/harness_shell.h"

namespace {

// Runs the host services behind a line protocol, with the Qt event loop on the main thread and a
// reader thread on standard input. Each line is parsed, then run either as a harness-only command
// on the reader thread or through the dispatcher, and its answer is printed before the next line
// is read. Events and answers share standard output, so this mutex keeps their lines from mixing.
// The process ends when input ends or when a command asks for an exit.
std::mutex g_outputMutex;

void writeLine(const std::string& line)
{
    std::lock_guard lock(g_outputMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is buffered in blocks; without the flush a client would wait for a line
    // that is still held here.
    std::fflush(stdout);
}

class PrintingEventSink final : public braxo::HostEventSink {
public:
    void emitTo(const std::string& windowLabel, const std::string& event, const braxo::Json& payload) override
    {
        writeLine(braxo::harnessEventLine(event, windowLabel, payload));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(braxo::kHarnessUsage, stdout);
        return 0;
    }
    auto options = braxo::parseHarnessOptions(args);
    if (!options) {
        std::fprintf(stderr, "braxo-host-cli: %s\n%s", options.error().message.c_str(), braxo::kHarnessUsage);
        return 2;
    }

    auto mainWindow = std::make_shared<braxo::HarnessMainWindow>();
    braxo::HostSetupOptions setup = options.value();
    setup.events = std::make_shared<PrintingEventSink>();
    setup.mainWindow = mainWindow;
    // Queued so that the exit runs inside the event loop, whichever thread asks for it. A request
    // made before exec() starts is kept, where a direct exit() would have no effect.
    setup.exitApplication = [] { QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection); };

    braxo::HostServices services;
    try {
        services = braxo::buildHostServices(setup);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "braxo-host-cli: set-up failed: %s\n", e.what());
        return 1;
    }
    braxo::CommandDispatcher dispatcher(services, std::make_shared<braxo::TaskPool>("async", 4),
        std::make_shared<braxo::TaskPool>("blocking", 4), std::make_shared<braxo::HarnessShell>());
    braxo::HarnessContext context{services, *mainWindow, setup.exitApplication};

    // Set while a request is being answered, so an exit asked for by that request (the tray's
    // quit item) still lets its answer line out.
    std::atomic<bool> answering = false;
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            answering = true;
            // The destructor clears the flag on every way out of the loop body, including each
            // continue, and only after the answer has been written.
            struct Done {
                std::atomic<bool>& flag;
                ~Done() { flag = false; }
            } done{answering};
            // Blank lines get no answer at all, so a client must not wait for one.
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            auto request = braxo::parseHarnessRequest(line);
            if (!request) {
                writeLine(braxo::harnessAnswerLine(request.error()));
                continue;
            }
            const auto& [window, command, requestArgs] = request.value();
            // The prefix alone decides the route: an unknown "__" name is answered with an error
            // and never reaches the dispatcher.
            if (command.starts_with("__")) {
                auto answer = braxo::runHarnessOnlyCommand(context, command, requestArgs);
                writeLine(braxo::harnessAnswerLine(answer ? *answer : braxo::Error{"unknown command " + command}));
                continue;
            }
            std::promise<braxo::Result<braxo::Json>> answered;
            auto future = answered.get_future();
            dispatcher.dispatch(window, command, requestArgs,
                [&answered](braxo::Result<braxo::Json> result) { answered.set_value(std::move(result)); });
            // Blocks until the responder has run, so requests are handled one at a time and
            // answers keep the order of the input.
            writeLine(braxo::harnessAnswerLine(future.get()));
        }
        // End of input leaves the event loop in the same way as an explicit quit.
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });

    const int status = app.exec();
    if (reader.joinable()) {
        // At end of input the reader is finishing, so join returns. Otherwise it may sit in
        // getline, and joining could block for as long as input stays open.
        if (std::cin.eof())
            reader.join();
        else {
            // Waits at most 200 × 10 ms = 2 s for the answer in progress.
            for (int i = 0; i < 200 && answering; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            reader.detach();  // an explicit quit while input is still open
        }
    }
    return status;
}
