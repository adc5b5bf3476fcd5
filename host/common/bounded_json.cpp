/*
 * Parses outside text in two passes: a scan without recursion that measures bracket depth, then
 * the real parser, whose failure becomes an Error.
 */
#include "common/bounded_json.h"

namespace braxo {

namespace {

bool nestedTooDeeply(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside strings do not count, and a backslash hides the next character, so \"
        // does not end the string.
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
            // Depth 128 passes; the 129th open bracket is refused.
            if (++depth > kMaxJsonInputDepth)
                return true;
        } else if (c == '}' || c == ']')
            --depth;
    }
    return false;
}

}  // namespace

Result<Json> parseJsonInput(std::string_view text)
{
    if (nestedTooDeeply(text))
        return Error{"nested too deeply"};
    // The false turns exceptions off, so bad input comes back as a discarded value.
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded())
        return Error{"not valid JSON"};
    return parsed;
}

}  // namespace braxo
