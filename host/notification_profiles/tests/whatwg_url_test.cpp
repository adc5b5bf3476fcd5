/*
 * Checks parseSpecialUrl against the way browsers read http, https, ws and wss addresses. Each
 * case parses one input, and writtenBack turns the parts into text again, so a single expected
 * string covers scheme, credentials, host, port, path, query and fragment together. An empty
 * expected string means that parsing must fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "notification_profiles/whatwg_url.h"

namespace {

struct UrlCase {
    const char* name;
    std::string input;
    std::string parsed;  // the URL written back out; empty: not a valid URL
};

// Adds only separators and corrects nothing, so a part that the parser failed to normalize shows
// up in the comparison. An IPv6 host must already carry its brackets, since none are added here.
std::string writtenBack(const braxo::SpecialUrl& url)
{
    std::string out = url.scheme + "://";
    if (!url.username.empty() || !url.password.empty())
        out += url.username + (url.password.empty() ? "" : ":" + url.password) + "@";
    out += url.host;
    if (url.port)
        out += ":" + std::to_string(*url.port);
    out += url.path;
    if (url.query)
        out += "?" + *url.query;
    if (url.fragment)
        out += "#" + *url.fragment;
    return out;
}

class SpecialUrlParsing : public testing::TestWithParam<UrlCase> {};

TEST_P(SpecialUrlParsing, ParsesAsABrowserWould)
{
    const auto& param = GetParam();
    const auto url = braxo::parseSpecialUrl(param.input);
    if (param.parsed.empty()) {
        // The message dereferences url, which is fine because GoogleTest evaluates it only when
        // the check fails, and then a URL is there.
        EXPECT_FALSE(url.has_value()) << writtenBack(*url);
    } else {
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(writtenBack(*url), param.parsed);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpecialUrlParsing,
    testing::Values(
        UrlCase{"lower_cases_scheme_and_host", "HTTPS://Example.COM", "https://example.com/"},
        UrlCase{"drops_default_port", "https://example.com:443/", "https://example.com/"},
        UrlCase{"keeps_other_port", "wss://example.com:8443", "wss://example.com:8443/"},
        UrlCase{"empty_port_is_no_port", "https://example.com:/", "https://example.com/"},
        UrlCase{"trims_controls_and_spaces", "  https://example.com/ \n", "https://example.com/"},
        UrlCase{"removes_tabs_inside", "https://exa\tmple.com", "https://example.com/"},
        UrlCase{"missing_slashes", "https:example.com", "https://example.com/"},
        UrlCase{"back_slashes", "https:\\\\example.com\\a\\b", "https://example.com/a/b"},
        UrlCase{"credentials", "https://user:pw@example.com", "https://user:pw@example.com/"},
        UrlCase{"empty_credentials", "https://:@example.com", "https://example.com/"},
        UrlCase{"last_at_sign_ends_credentials", "https://a@b@example.com", "https://a@b@example.com/"},
        UrlCase{"dot_segments", "https://example.com/a/./b/../", "https://example.com/a/"},
        UrlCase{"encoded_dot_segments", "https://example.com/a/%2E%2e", "https://example.com/"},
        UrlCase{"single_dot_path", "https://example.com/.", "https://example.com/"},
        UrlCase{"empty_query", "https://example.com/?", "https://example.com/?"},
        UrlCase{"empty_fragment", "https://example.com#", "https://example.com/#"},
        UrlCase{"query_and_fragment", "https://example.com/logo.png?v=2#top", "https://example.com/logo.png?v=2#top"},
        UrlCase{"short_ipv4", "http://127.1:3000", "http://127.0.0.1:3000/"},
        UrlCase{"hex_ipv4", "http://0x7f.0.0.1", "http://127.0.0.1/"},
        UrlCase{"octal_ipv4", "http://0177.0.0.01", "http://127.0.0.1/"},
        UrlCase{"ipv4_trailing_dot", "http://127.0.0.1.", "http://127.0.0.1/"},
        UrlCase{"ipv6_loopback_long_form", "http://[0:0:0:0:0:0:0:1]:3000", "http://[::1]:3000/"},
        UrlCase{"ipv6_with_ipv4_tail", "http://[::ffff:127.0.0.1]", "http://[::ffff:7f00:1]/"},
        UrlCase{"ipv6_compresses_longest_run", "http://[1:0:0:2:0:0:0:3]", "http://[1:0:0:2::3]/"},
        UrlCase{"percent_encoded_host", "https://EX%41MPLE.com", "https://example.com/"},
        UrlCase{"international_host", "https://b\xC3\xBC" "cher.example", "https://xn--bcher-kva.example/"},
        UrlCase{"no_scheme", "example.com", ""},
        UrlCase{"relative_path", "/v1/", ""},
        UrlCase{"other_scheme", "mailto:someone@example.com", ""},
        UrlCase{"file_scheme", "file:///etc/passwd", ""},
        UrlCase{"no_host", "https://", ""},
        UrlCase{"credentials_without_host", "https://user@/", ""},
        UrlCase{"space_in_host", "https://exa mple.com", ""},
        UrlCase{"forbidden_host_character", "https://a<b.com", ""},
        UrlCase{"port_out_of_range", "https://example.com:65536", ""},
        UrlCase{"port_not_a_number", "https://example.com:8a", ""},
        UrlCase{"ipv4_part_out_of_range", "http://1.2.3.256", ""},
        UrlCase{"ipv4_bad_octal", "http://08.0.0.1", ""},
        UrlCase{"ipv6_unclosed", "http://[::1", ""},
        UrlCase{"ipv6_too_short", "http://[1:2:3]", ""},
        UrlCase{"ipv6_two_compressions", "http://[1::2::3]", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
