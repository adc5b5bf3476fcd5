/*
 * Takes a call by name and sends it down one of two paths. Names with the shell prefix go through
 * dispatchShell, which settles the target window before it checks permission and hands over to the
 * shell handler. Other names are looked up in the command table, and the row found drives
 * decoding, the caller check and the choice between running in place and spawn. The responder is
 * moved along the path taken, so a step that passes it on must return without using it again.
 */
#include "commands/command_dispatcher.h"

#include "commands/argument_decoder.h"
#include "commands/caller_rules.h"
#include "commands/capability_sets.h"
#include "commands/command_table.h"

namespace braxo {

std::string unknownCommandMessage(std::string_view command)
{
    return "unknown command " + std::string(command);
}

std::string shellCommandRefusedMessage(std::string_view command, std::string_view windowLabel)
{
    return std::string(command) + " not allowed for window " + std::string(windowLabel);
}

// The transfer pool falls back to m_asyncPool, not to the parameter, which has been moved from by
// then. This needs m_asyncPool declared before m_transferPool in the class.
CommandDispatcher::CommandDispatcher(HostServices services, std::shared_ptr<TaskPool> asyncPool,
    std::shared_ptr<TaskPool> blockingPool, std::shared_ptr<ShellCommandHandler> shell, std::shared_ptr<TaskPool> transferPool)
    : m_services(std::move(services))
    , m_asyncPool(std::move(asyncPool))
    , m_blockingPool(std::move(blockingPool))
    , m_transferPool(transferPool ? std::move(transferPool) : m_asyncPool)
    , m_shell(std::move(shell))
{
}

void CommandDispatcher::dispatch(
    const std::string& windowLabel, std::string_view command, const Json& args, Responder respond) const
{
    if (command.starts_with(kShellCommandPrefix)) {
        dispatchShell(windowLabel, command, args, std::move(respond));
        return;
    }
    const CommandSpec* entry = findHostCommand(command);
    if (!entry) {
        respond(Error{unknownCommandMessage(command)});
        return;
    }
    auto decoded = decodeArguments(*entry, args);
    if (!decoded) {
        respond(decoded.error());
        return;
    }
    // Decoding comes first, so a call with both a malformed argument and a refused label gets the
    // argument error.
    if (!callerAllowed(entry->callers, windowLabel)) {
        respond(Error{std::string(entry->refusal)});
        return;
    }
    if (entry->runsOn == RunsOn::Inline) {
        const CallContext context{windowLabel, m_services};
        try {
            respond(entry->body(context, decoded.value()));
        } catch (const std::exception& e) {
            respond(Error{std::string(entry->name) + " failed: " + e.what()});
        }
        return;
    }
    spawn(*entry, windowLabel, std::move(decoded).value(), std::move(respond));
}

void CommandDispatcher::spawn(const CommandSpec& entry, const std::string& windowLabel, Json args, Responder respond) const
{
    TaskPool& pool = entry.runsOn == RunsOn::AsyncBlocking ? *m_blockingPool
        : entry.runsOn == RunsOn::AsyncTransfer            ? *m_transferPool
                                                           : *m_asyncPool;
    const std::string failure(entry.taskFailure);
    // Shared because two places may need the responder: the queued task, and the branch below when
    // the pool refuses the task.
    auto shared = std::make_shared<Responder>(std::move(respond));
    // The label and arguments are owned by the task, since dispatch may return before it runs. The
    // row is captured by reference because it lives in the static table; `this` must outlive the
    // task. A throw is answered with the row's fixed text, not with the exception's own as inline
    // commands do.
    const bool queued = pool.submit([this, &entry, windowLabel, args = std::move(args), shared, failure] {
        const CallContext context{windowLabel, m_services};
        try {
            (*shared)(entry.body(context, args));
        } catch (...) {
            (*shared)(Error{failure});
        }
    });
    if (!queued)
        (*shared)(Error{failure});
}

void CommandDispatcher::dispatchShell(
    const std::string& windowLabel, std::string_view command, const Json& args, Responder respond) const
{
    const std::string_view name = command.substr(kShellCommandPrefix.size());
    if (!isShellCommand(name)) {
        respond(Error{unknownCommandMessage(command)});
        return;
    }
    if (!args.is_object() && !args.is_null()) {
        respond(Error{"invalid arguments for command " + std::string(command) + ": expected a JSON object of named arguments"});
        return;
    }
    const Json named = args.is_null() ? Json::object() : args;
    // An absent or null label leaves the caller as its own target.
    std::string target = windowLabel;
    if (shellCommandTakesTarget(name)) {
        const auto label = named.find("label");
        if (label != named.end() && !label->is_null()) {
            if (!label->is_string()) {
                respond(Error{std::string(command) + ": label must be a window label"});
                return;
            }
            target = label->get<std::string>();
        }
    }
    // Naming one's own label counts as acting on oneself: "main" passing label "main" takes the
    // capability check, while "main" passing another label takes the target check.
    if (target == windowLabel ? !shellCommandPermitted(windowLabel, name) : !shellTargetPermitted(windowLabel, name, target)) {
        respond(Error{target == windowLabel ? shellCommandRefusedMessage(command, windowLabel)
                                            : std::string(command) + " on window " + target + " not allowed for window " + windowLabel});
        return;
    }
    if (name == "event.emit" || name == "event.emit_to") {
        const auto event = named.find("event");
        if (event != named.end() && event->is_string() && isHostReservedEvent(event->get<std::string>())) {
            respond(Error{"event " + event->get<std::string>() + " is emitted by the host only"});
            return;
        }
    }
    m_shell->run(windowLabel, name, named, std::move(respond));
}

}  // namespace braxo
