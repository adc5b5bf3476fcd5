/*
 * Runs the decoders of the window setters on JSON text and checks the value or the refusal text
 * they answer. Size and position share one case table type and one pattern: parse the text,
 * compare acceptance, then look at either the two numbers or the message. The badge count has a
 * plain test with three loops, because it has a third outcome: success with no count at all.
 */
#include "commands/window_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using braxo::Json;

struct NumberCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and use only
    // letters, digits and underscores.
    const char* name;
    const char* args;  // JSON text, parsed as the bridge parses a page's arguments
    bool accepted;
    // The expected numbers after rounding; refused cases leave them at 0 and they are not
    // compared.
    int first = 0;
    int second = 0;
};

class WindowSize : public testing::TestWithParam<NumberCase> {};
class WindowPosition : public testing::TestWithParam<NumberCase> {};

TEST_P(WindowSize, TakesOnlyWhatAScreenCanHold)
{
    const auto size = braxo::decodeWindowSize(Json::parse(GetParam().args));
    // Stops the test on a mismatch, so the branches below never read a value or an error that the
    // result does not hold.
    ASSERT_EQ(size.ok(), GetParam().accepted);
    if (size.ok()) {
        EXPECT_EQ(size->width, GetParam().first);
        EXPECT_EQ(size->height, GetParam().second);
    } else {
        EXPECT_EQ(size.error().message, "window.set_size needs width and height from 1 to 100000");
    }
}

// The height 120.6 rounds to 121. 4294967297 is 2^32 + 1, which would pass as a width of 1 if it
// were cut to 32 bits before the range check.
INSTANTIATE_TEST_SUITE_P(Cases, WindowSize,
    testing::Values(NumberCase{"toast", R"({"width":392,"height":120.6})", true, 392, 121},
        NumberCase{"smallest", R"({"width":1,"height":1})", true, 1, 1},
        NumberCase{"largest", R"({"width":100000,"height":100000})", true, 100000, 100000},
        NumberCase{"zero", R"({"width":0,"height":10})", false}, NumberCase{"negative", R"({"width":-5,"height":10})", false},
        NumberCase{"beyond_int", R"({"width":4294967297,"height":10})", false},
        NumberCase{"far_beyond_int", R"({"width":1e300,"height":10})", false},
        NumberCase{"huge_unsigned", R"({"width":18446744073709551615,"height":10})", false},
        NumberCase{"string", R"({"width":"400","height":10})", false}, NumberCase{"missing", R"({"width":400})", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(WindowPosition, TakesOnlyWhatAScreenCanHold)
{
    const auto position = braxo::decodeWindowPosition(Json::parse(GetParam().args));
    ASSERT_EQ(position.ok(), GetParam().accepted);
    if (position.ok()) {
        EXPECT_EQ(position->x, GetParam().first);
        EXPECT_EQ(position->y, GetParam().second);
    } else {
        EXPECT_EQ(position.error().message, "window.set_position needs x and y from -100000 to 100000");
    }
}

// Negative coordinates are valid, and -1920.4 rounds to -1920. -2147483649 lies one below the
// smallest 32-bit int.
INSTANTIATE_TEST_SUITE_P(Cases, WindowPosition,
    testing::Values(NumberCase{"origin", R"({"x":0,"y":0})", true, 0, 0},
        NumberCase{"left_monitor", R"({"x":-1920.4,"y":12})", true, -1920, 12},
        NumberCase{"beyond_int", R"({"x":-2147483649,"y":0})", false},
        NumberCase{"far_beyond_int", R"({"x":0,"y":-1e300})", false}, NumberCase{"null", R"({"x":null,"y":0})", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadgeCount, IsAWholeCountWithinBoundsOrNone)
{
    const std::string refusal = "window.set_badge_count needs a whole count of zero or more, or null";
    for (const char* none : {R"({"count":null})", "{}"}) {
        const auto count = braxo::decodeBadgeCount(Json::parse(none));
        ASSERT_TRUE(count.ok()) << none;
        EXPECT_FALSE(count->has_value());
    }
    // The first entry spells out std::pair so the list's element type can be deduced; the braced
    // entries after it convert to that type.
    for (const auto& [text, expected] : {std::pair{R"({"count":0})", 0LL}, {R"({"count":150})", 150LL}, {R"({"count":1000000000})", 1000000000LL}}) {
        const auto count = braxo::decodeBadgeCount(Json::parse(text));
        ASSERT_TRUE(count.ok()) << text;
        EXPECT_EQ(count->value(), expected);
    }
    // 1e19 is whole but larger than a signed 64-bit integer can hold, so the bounds must be
    // checked before the cast.
    for (const char* bad : {R"({"count":-1})", R"({"count":1.5})", R"({"count":1e300})", R"({"count":1e19})",
             R"({"count":18446744073709551615})", R"({"count":"3"})"}) {
        const auto count = braxo::decodeBadgeCount(Json::parse(bad));
        ASSERT_FALSE(count.ok()) << bad;
        EXPECT_EQ(count.error().message, refusal);
    }
}

}  // namespace
