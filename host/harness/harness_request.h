#pragma once

#include <string>
#include <string_view>

#include "common/result.h"
#include "common/strict_json.h"

namespace braxo {

// One line of the harness protocol: {"window":"<label>","command":"<name>","args":{...}}.
struct HarnessRequest final {
    std::string window;
    std::string command;
    Json args;
};

// Parses one input line; malformed lines (bad JSON, not an object, missing or ill-typed
// window/command, args that are not an object) yield an error text for {"error": ...}.
[[nodiscard]] Result<HarnessRequest> parseHarnessRequest(std::string_view line);

// Output lines, each a single line of JSON.
[[nodiscard]] std::string harnessAnswerLine(const Result<Json>& answer);
[[nodiscard]] std::string harnessEventLine(const std::string& event, const std::string& target, const Json& payload);

}  // namespace braxo
