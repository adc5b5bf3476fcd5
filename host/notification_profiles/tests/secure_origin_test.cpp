/*
 * Checks which addresses count as secure, through two functions with different rules.
 * isSecureOrigin takes an address and the scheme the caller needs, and accepts a bare origin only:
 * no path, query, fragment or credentials. isSecureLogoUrl allows a path, query and fragment but
 * insists on https without exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "notification_profiles/secure_origin.h"

namespace {

struct OriginCase {
    const char* name;
    std::string text;
    // The secure scheme that the caller requires, "https" or "wss", even in cases whose text uses
    // the plain form.
    const char* scheme;
    bool accepted;
};

class SecureOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(SecureOrigin, AcceptsOnlyABareSecureOrigin)
{
    const auto& param = GetParam();
    EXPECT_EQ(braxo::isSecureOrigin(param.text, param.scheme), param.accepted);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecureOrigin,
    testing::Values(
        OriginCase{"https", "https://api.alborz.ir", "https", true},
        OriginCase{"https_with_slash_and_port", "https://api.alborz.ir:8443/", "https", true},
        OriginCase{"wss", "wss://notify.alborz.ir", "wss", true},
        OriginCase{"https_where_wss_expected", "https://notify.alborz.ir", "wss", false},
        OriginCase{"wss_where_https_expected", "wss://api.alborz.ir", "https", false},
        OriginCase{"http_on_localhost_any_port", "http://localhost:5173", "https", true},
        OriginCase{"http_on_127_0_0_1", "http://127.0.0.1:8080", "https", true},
        OriginCase{"http_on_ipv6_loopback", "http://[::1]:8080", "https", true},
        OriginCase{"ws_on_localhost", "ws://localhost:8080", "wss", true},
        OriginCase{"ws_on_localhost_where_https_expected", "ws://localhost:8080", "https", false},
        OriginCase{"http_elsewhere", "http://api.alborz.ir", "https", false},
        OriginCase{"http_on_subdomain_of_localhost", "http://alborz.localhost", "https", false},
        OriginCase{"path", "https://api.alborz.ir/v1", "https", false},
        OriginCase{"query", "https://api.alborz.ir/?a=1", "https", false},
        OriginCase{"empty_query", "https://api.alborz.ir/?", "https", false},
        OriginCase{"fragment", "https://api.alborz.ir/#x", "https", false},
        OriginCase{"user_name", "https://me@api.alborz.ir", "https", false},
        OriginCase{"password", "https://:secret@api.alborz.ir", "https", false},
        OriginCase{"not_a_url", "api.alborz.ir", "https", false},
        OriginCase{"empty", "", "https", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct LogoCase {
    const char* name;
    std::string text;
    bool accepted;
};

class SecureLogoUrl : public testing::TestWithParam<LogoCase> {};

// Takes no scheme argument, since https is the only one allowed.
TEST_P(SecureLogoUrl, AcceptsAnyHttpsAddressWithoutCredentials)
{
    EXPECT_EQ(braxo::isSecureLogoUrl(GetParam().text), GetParam().accepted);
}

// Unlike an origin, a logo gets no exception for localhost, and an image embedded as a data URL is
// refused as well. A bare origin passes, so a path is allowed but not required.
INSTANTIATE_TEST_SUITE_P(Cases, SecureLogoUrl,
    testing::Values(
        LogoCase{"path_and_query", "https://cdn.alborz.ir/logo.png?v=3#x", true},
        LogoCase{"bare_origin", "https://cdn.alborz.ir", true},
        LogoCase{"http_on_localhost", "http://localhost:8080/logo.png", false},
        LogoCase{"http", "http://cdn.alborz.ir/logo.png", false},
        LogoCase{"credentials", "https://u:p@cdn.alborz.ir/logo.png", false},
        LogoCase{"data_url", "data:image/png;base64,AAAA", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
