/*
 * Checks how version texts are parsed and compared. One table holds pairs that must sort in the
 * given order, one test covers build metadata, and a second table holds texts that parsing must
 * refuse. A new row in either table becomes a test of its own without a change to the test bodies.
 */
#include <gtest/gtest.h>

#include "updater/semantic_version.h"

namespace {

using braxo::SemanticVersion;

struct OrderCase {
    const char* lower;
    const char* higher;
};

class SemanticVersionOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SemanticVersionOrder, LowerSortsBeforeHigher)
{
    const auto lower = SemanticVersion::parse(GetParam().lower);
    const auto higher = SemanticVersion::parse(GetParam().higher);
    // The dereferences below need both values, so a text that does not parse ends the test here.
    ASSERT_TRUE(lower && higher);
    EXPECT_LT(*lower, *higher);
    EXPECT_GT(*higher, *lower);
}

INSTANTIATE_TEST_SUITE_P(Table, SemanticVersionOrder,
    ::testing::Values(OrderCase{"0.2.42", "0.2.43"}, OrderCase{"0.2.42", "0.3.0"}, OrderCase{"0.2.42", "1.0.0"},
        OrderCase{"0.2.9", "0.2.10"},  // numeric, not text order
        OrderCase{"0.3.0-beta.1", "0.3.0"}, OrderCase{"0.3.0-alpha", "0.3.0-alpha.1"},
        OrderCase{"0.3.0-alpha.1", "0.3.0-alpha.beta"}, OrderCase{"0.3.0-beta.2", "0.3.0-beta.11"},
        OrderCase{"0.3.0-rc.1", "0.3.0-rc.1a"}, OrderCase{"0.2.42", "0.3.0-rc.1"}));

TEST(SemanticVersion, BuildMetadataDoesNotCount)
{
    EXPECT_EQ(*SemanticVersion::parse("0.2.42+build.7"), *SemanticVersion::parse("0.2.42"));
}

class SemanticVersionInvalid : public ::testing::TestWithParam<const char*> {};

TEST_P(SemanticVersionInvalid, IsRefused)
{
    EXPECT_FALSE(SemanticVersion::parse(GetParam()).has_value()) << GetParam();
}

// The last row is 2^64, one more than an unsigned 64-bit number can hold, so an overflowing part
// must be refused rather than wrap to 0.
INSTANTIATE_TEST_SUITE_P(Table, SemanticVersionInvalid,
    ::testing::Values("", "0.2", "0.2.42.1", "v0.2.42", "01.2.3", "0.2.x", "0.2.42-", "0.2.42-beta..1",
        "0.2.42-01", "0.2.42+", " 0.2.42", "18446744073709551616.0.0"));

}  // namespace
