/*
 * Checks that trimUnicodeWhiteSpace removes Unicode white space from both ends of a UTF-8 string
 * and leaves the inside, and bytes it can't decode, untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "notification_profiles/unicode_trim.h"

namespace {

struct TrimCase {
    const char* name;
    std::string text;
    std::string trimmed;
};

class UnicodeTrim : public testing::TestWithParam<TrimCase> {};

TEST_P(UnicodeTrim, DropsWhiteSpaceAtBothEndsOnly)
{
    EXPECT_EQ(braxo::trimUnicodeWhiteSpace(GetParam().text), GetParam().trimmed);
}

// The zero width non-joiner stays, as Unicode doesn't class it as white space. The bytes E3 80
// begin an ideographic space but lack its last byte, so they are kept. Some literals are split
// because a hex escape would otherwise swallow the "a" of "alborz".
INSTANTIATE_TEST_SUITE_P(Cases, UnicodeTrim,
    testing::Values(
        TrimCase{"ascii", " \t\n alborz \r\n", "alborz"},
        TrimCase{"inner_space_kept", "a b", "a b"},
        TrimCase{"no_break_space", "\xC2\xA0" "alborz" "\xC2\xA0", "alborz"},
        TrimCase{"ideographic_space", "\xE3\x80\x80" "x", "x"},
        TrimCase{"zero_width_non_joiner_is_not_space", "\xE2\x80\x8C", "\xE2\x80\x8C"},
        TrimCase{"persian_text", " \xD8\xA2\xD9\x84\xD8\xA8\xD8\xB1\xD8\xB2 ", "\xD8\xA2\xD9\x84\xD8\xA8\xD8\xB1\xD8\xB2"},
        TrimCase{"only_blanks", " \xE2\x80\x83 ", ""},
        TrimCase{"truncated_sequence_kept", "x\xE3\x80", "x\xE3\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
