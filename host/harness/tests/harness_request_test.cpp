/*
 * Checks which request lines the harness accepts, the exact error text for those it refuses, and
 * the exact form of the lines it prints. Parsing is table-driven, with one named case per rule,
 * while the output functions are compared as whole strings.
 */
#include "harness/harness_request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The name is used as a test name suffix, so it takes underscores but no spaces or hyphens.
struct LineCase {
    const char* name;
    std::string line;
    std::string error;  // empty: parses
};

class HarnessRequestParsing : public testing::TestWithParam<LineCase> {};

TEST_P(HarnessRequestParsing, AcceptsWellFormedLinesOnly)
{
    const auto parsed = braxo::parseHarnessRequest(GetParam().line);
    if (GetParam().error.empty()) {
        EXPECT_TRUE(parsed.ok());
    } else {
        // ASSERT rather than EXPECT, because error() is read next and the result must hold one.
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().message, GetParam().error);
    }
}

// Two cases fix the depth rule from both sides: 100000 real nested arrays must come back as an
// error instead of exhausting the stack, while 5000 brackets inside a string are plain text and
// must parse.
INSTANTIATE_TEST_SUITE_P(Cases, HarnessRequestParsing,
    testing::Values(
        LineCase{"full", R"({"window":"main","command":"list_notification_profiles","args":{}})", ""},
        LineCase{"args_absent", R"({"window":"main","command":"x"})", ""},
        LineCase{"args_null", R"({"window":"main","command":"x","args":null})", ""},
        LineCase{"not_json", "{window:main}", "malformed request: not valid JSON"},
        LineCase{"array", "[1,2]", "malformed request: expected a JSON object"},
        LineCase{"window_number", R"({"window":1,"command":"x"})", "malformed request: \"window\" must be a string"},
        LineCase{"command_missing", R"({"window":"main"})", "malformed request: \"command\" must be a string"},
        LineCase{"args_array", R"({"window":"main","command":"x","args":[]})", "malformed request: \"args\" must be an object"},
        LineCase{"deep_nesting", std::string(100000, '[') + std::string(100000, ']'), "malformed request: nested too deeply"},
        LineCase{"brackets_in_strings_do_not_count",
            R"({"window":"main","command":"x","args":{"s":")" + std::string(5000, '[') + R"("}})", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HarnessLines, AnswersAndEventsAreSingleJsonLines)
{
    // A null result still prints the "ok" key, so a client can tell success by the key alone.
    EXPECT_EQ(braxo::harnessAnswerLine(braxo::Json(nullptr)), R"({"ok":null})");
    EXPECT_EQ(braxo::harnessAnswerLine(braxo::Error{"no \"way\""}), R"({"error":"no \"way\""})");
    // The expected order is event, target, payload, which is not alphabetical: the keys must come
    // out in the order they were inserted.
    EXPECT_EQ(braxo::harnessEventLine("braxo:desktop-state", "notification-service", {{"type", "explicit-quit"}, {"version", 1}}),
        R"({"event":"braxo:desktop-state","target":"notification-service","payload":{"type":"explicit-quit","version":1}})");
}

}  // namespace
