#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/host_services.h"
#include "common/result.h"
#include "common/strict_json.h"

namespace braxo {

enum class ArgumentType {
    String,
    StringOrNull,
    UnsignedInteger,
    Object,
};

// Checks the shape of a record argument (types and unknown keys); returns the reason it is ill-formed.
using RecordShapeCheck = std::optional<std::string> (*)(const Json& value);

struct ArgumentSpec final {
    std::string_view key;
    ArgumentType type;
    RecordShapeCheck shapeCheck = nullptr;
};

enum class CallerRule {
    Any,
    MainOnly,
    NotificationServiceOnly,
    MainOrNotificationService,
    CheckedByBody,  // the session commands: the rule depends on the organization asked for
};

enum class RunsOn {
    Inline,         // answered before the dispatcher returns; must not block
    Async,          // a task on the asynchronous worker pool
    AsyncTransfer,  // a task on the transfer pool: long downloads never hold up the async pool's prompts and checks
    AsyncBlocking,  // a task on the blocking pool (keychain and file-system work)
};

struct CallContext final {
    std::string windowLabel;
    const HostServices& services;
};

using CommandBody = std::function<Result<Json>(const CallContext&, const Json& args)>;

// One row of the host command surface: the table of these is the documentation of the host.
struct CommandSpec final {
    std::string_view name;
    std::vector<ArgumentSpec> arguments;
    CallerRule callers;
    std::string_view refusal;      // answered to a caller the rule refuses
    RunsOn runsOn;
    std::string_view taskFailure;  // answered when an async task throws or is dropped
    CommandBody body;
};

}  // namespace braxo
