/*
 * Checks that valid UTF-8 passes unchanged and that broken sequences become U+FFFD, written here
 * as EF BF BD.
 */
#include <gtest/gtest.h>

#include "save_download/utf8_text.h"

namespace {

struct LossyCase {
    const char* name;
    std::string input;
    std::string output;
};

class LossyUtf8 : public ::testing::TestWithParam<LossyCase> {};

TEST_P(LossyUtf8, ReplacesOnlyInvalidSequences)
{
    EXPECT_EQ(braxo::lossyUtf8(GetParam().input), GetParam().output);
}

// The cut-off E2 82 is a valid beginning and gives one replacement. C0 can never start a sequence,
// so C0 AF gives two; A0 is not allowed after ED, so ED A0 80 gives three.
INSTANTIATE_TEST_SUITE_P(Table, LossyUtf8,
    ::testing::Values(LossyCase{"ascii", "/home/u/report.pdf", "/home/u/report.pdf"},
        LossyCase{"persian", "/home/u/دانلود/a.pdf", "/home/u/دانلود/a.pdf"},
        LossyCase{"loneContinuationByte", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
        LossyCase{"latin1Byte", "caf\xE9.txt", "caf\xEF\xBF\xBD.txt"},
        LossyCase{"truncatedSequenceAtEnd", "x\xE2\x82", "x\xEF\xBF\xBD"},
        LossyCase{"overlongSlash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        LossyCase{"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
