#include "harness/harness_request.h"

namespace braxo {

namespace {

// Deeply nested input is refused before parsing so a hostile line cannot exhaust the stack.
constexpr int kMaxDepth = 256;

bool tooDeep(std::string_view line)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : line) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth)
                return true;
        } else if (c == '}' || c == ']')
            --depth;
    }
    return false;
}

}  // namespace

Result<HarnessRequest> parseHarnessRequest(std::string_view line)
{
    if (tooDeep(line))
        return Error{"malformed request: nested too deeply"};
    Json parsed = Json::parse(line.begin(), line.end(), nullptr, false);
    if (parsed.is_discarded())
        return Error{"malformed request: not valid JSON"};
    if (!parsed.is_object())
        return Error{"malformed request: expected a JSON object"};
    const auto window = parsed.find("window");
    if (window == parsed.end() || !window->is_string())
        return Error{"malformed request: \"window\" must be a string"};
    const auto command = parsed.find("command");
    if (command == parsed.end() || !command->is_string())
        return Error{"malformed request: \"command\" must be a string"};
    Json args = Json::object();
    if (const auto found = parsed.find("args"); found != parsed.end() && !found->is_null()) {
        if (!found->is_object())
            return Error{"malformed request: \"args\" must be an object"};
        args = *found;
    }
    return HarnessRequest{window->get<std::string>(), command->get<std::string>(), std::move(args)};
}

std::string harnessAnswerLine(const Result<Json>& answer)
{
    Json line = Json::object();
    if (answer.ok())
        line["ok"] = answer.value();
    else
        line["error"] = answer.error().message;
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string harnessEventLine(const std::string& event, const std::string& target, const Json& payload)
{
    Json line = Json::object();
    line["event"] = event;
    line["target"] = target;
    line["payload"] = payload;
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace braxo
