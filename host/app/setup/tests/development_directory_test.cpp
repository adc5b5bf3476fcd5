/*
 * Checks which addresses are accepted as the development directory's origin, and the script that
 * passes this origin to the page. An accepted address comes back without a trailing slash and a
 * refused one as empty text. Empty text in turn gives an empty script, so a refused address
 * defines nothing in the page.
 */
#include "app/setup/development_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DirectoryCase {
    const char* name;
    const char* url;
    const char* origin;
};

class DevelopmentDirectory : public testing::TestWithParam<DirectoryCase> {};

TEST_P(DevelopmentDirectory, TakesOnlyASecureLoopbackOriginWithAPort)
{
    EXPECT_EQ(braxo::developmentDirectoryOrigin(GetParam().url), GetParam().origin);
}

// In UserInfo the text before the @ is a user name and the host comes after it. ScriptBreakout
// carries a quote that would end the string literal in the script. Ports 0 and 70000 lie just
// outside and well beyond the valid range of 1 to 65535.
INSTANTIATE_TEST_SUITE_P(Cases, DevelopmentDirectory,
    testing::Values(DirectoryCase{"Localhost", "https://localhost:40123", "https://localhost:40123"},
        DirectoryCase{"TrailingSlash", "https://localhost:8788/", "https://localhost:8788"},
        DirectoryCase{"Ipv4Loopback", "https://127.0.0.1:9001", "https://127.0.0.1:9001"},
        DirectoryCase{"Ipv6Loopback", "https://[::1]:9001", "https://[::1]:9001"},
        DirectoryCase{"PlainHttp", "http://localhost:8787", ""},
        DirectoryCase{"AnotherHost", "https://directory.example:443", ""},
        DirectoryCase{"LoopbackLookalike", "https://localhost.evil.example:8788", ""},
        DirectoryCase{"UserInfo", "https://evil.example@localhost:8788", ""},
        DirectoryCase{"APath", "https://localhost:8788/api", ""},
        DirectoryCase{"NoPort", "https://localhost", ""},
        DirectoryCase{"PortZero", "https://localhost:0", ""},
        DirectoryCase{"PortTooLarge", "https://localhost:70000", ""},
        DirectoryCase{"ScriptBreakout", "https://localhost:1\"});alert(1);//", ""},
        DirectoryCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

TEST(DevelopmentDirectoryScript, DefinesAReadOnlyValueOrNothing)
{
    EXPECT_EQ(braxo::developmentDirectoryScript("https://localhost:40123"),
        "Object.defineProperty(window, 'braxoDevelopmentDirectoryUrl', { value: \"https://localhost:40123\", "
        "writable: false, configurable: false });");
    EXPECT_EQ(braxo::developmentDirectoryScript(""), "");
}

}  // namespace
