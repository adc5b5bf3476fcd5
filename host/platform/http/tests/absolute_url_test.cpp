/*
 * Feeds a table of texts to parseAbsoluteUrl and compares the scheme and href, or the exact
 * failure text, with each row.
 */
#include <gtest/gtest.h>

#include "platform/http/absolute_url.h"

namespace {

using braxo::parseAbsoluteUrl;

struct UrlCase {
    const char* name;
    const char* input;
    const char* scheme;  // null: the parse fails with `outcome`
    const char* outcome; // the href, or the failure text
};

class AbsoluteUrlCases : public ::testing::TestWithParam<UrlCase> {};

TEST_P(AbsoluteUrlCases, ParsesOrNamesTheProblem)
{
    const UrlCase& c = GetParam();
    const auto parsed = parseAbsoluteUrl(c.input);
    // A failed parse holds no value, so this branch returns before scheme and href are read.
    if (!c.scheme) {
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().message, c.outcome);
        return;
    }
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ(parsed->scheme, c.scheme);
    EXPECT_EQ(parsed->href, c.outcome);
}

INSTANTIATE_TEST_SUITE_P(Table, AbsoluteUrlCases,
    ::testing::Values(UrlCase{"plainHttps", "https://files.example.com/a/report.pdf?x=1", "https",
                          "https://files.example.com/a/report.pdf?x=1"},
        UrlCase{"upperCaseSchemeAndDotSegments", "HTTP://example.com/a/../b", "http", "http://example.com/b"},
        UrlCase{"surroundingSpaceAndInnerNewline", "  http://127.0.0.1:8080/x\n/y ", "http", "http://127.0.0.1:8080/x/y"},
        UrlCase{"ftpIsReturnedForTheCallerToRefuse", "ftp://files.example.com/a", "ftp", "ftp://files.example.com/a"},
        UrlCase{"scriptSchemeIsReturnedToo", "javascript:alert(1)", "javascript", "javascript:alert(1)"},
        UrlCase{"relativePath", "files/report.pdf", nullptr, "relative URL without a base"},
        UrlCase{"rootRelativePath", "/v1/drive/files/7", nullptr, "relative URL without a base"},
        UrlCase{"empty", "", nullptr, "relative URL without a base"},
        UrlCase{"schemeOnly", "http://", nullptr, "No host part in the URL"},
        UrlCase{"portOutOfRange", "http://127.0.0.1:99999/", nullptr,
            "Port number was not a decimal number between 0 and 65535"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
