/*
 * Converts between protocol lines and values: one function checks an input line and builds a
 * request, two others write answers and events. Parsing stops at the first fault and returns its
 * text, so the caller can answer a bad line and go on reading.
 */
#include "harness/harness_request.h"

#include "common/bounded_json.h"

namespace braxo {

Result<HarnessRequest> parseHarnessRequest(std::string_view line)
{
    auto input = parseJsonInput(line);
    if (!input)
        return Error{"malformed request: " + input.error().message};
    // Refers into input, which must stay alive until the fields are copied out.
    const Json& parsed = input.value();
    if (!parsed.is_object())
        return Error{"malformed request: expected a JSON object"};
    const auto window = parsed.find("window");
    if (window == parsed.end() || !window->is_string())
        return Error{"malformed request: \"window\" must be a string"};
    const auto command = parsed.find("command");
    if (command == parsed.end() || !command->is_string())
        return Error{"malformed request: \"command\" must be a string"};
    Json args = Json::object();
    // Absent and null args both leave the empty object, so commands can rely on getting an object.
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
    // Indent -1 keeps the text on one line, and replace turns invalid UTF-8 into U+FFFD where dump
    // would otherwise throw.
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
