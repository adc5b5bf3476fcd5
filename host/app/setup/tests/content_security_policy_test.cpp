/*
 * Pins the page's content security policy, the loopback sources that development may add to it,
 * the place where its meta element lands in a page, and the rules for which links leave the app
 * and which addresses it may navigate to. Most checks are tables of cases run through
 * parameterised tests. A row's name becomes part of the test's name, so it must be unique within
 * its table.
 */
#include "app/setup/content_security_policy.h"
#include "app/setup/link_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

TEST(ContentSecurityPolicy, ListsTheDirectivesInOrder)
{
    // The whole text is compared, so adding, dropping or reordering a single source fails here,
    // even where a browser would see no difference.
    EXPECT_EQ(braxo::contentSecurityPolicy(),
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
        "img-src 'self' braxo: braxo://app data: blob: https:; font-src 'self' data:; "
        "media-src 'self' braxo: braxo://app data: blob: https:; connect-src 'self' https: wss:; "
        "worker-src 'self' blob:; frame-ancestors 'none'; base-uri 'self'; form-action 'self'; object-src 'none'");
}

// For an accepted url, sources holds the address without a trailing slash and then the same
// address with http; for a refused one it is empty.
struct MediaSourceCase {
    const char* name;
    const char* url;
    const char* sources;
};

class DevelopmentMediaSources : public testing::TestWithParam<MediaSourceCase> {};

TEST_P(DevelopmentMediaSources, AllowOnlyAPlainLoopbackMediaServer)
{
    EXPECT_EQ(braxo::developmentMediaSources(GetParam().url), GetParam().sources);
}

// LoopbackLookalike starts with the loopback address but names another host, so a plain prefix
// match would let it in. InjectedDirective uses a semicolon, which would end connect-src and start
// a directive of its own.
INSTANTIATE_TEST_SUITE_P(Cases, DevelopmentMediaSources,
    testing::Values(MediaSourceCase{"Ipv4Loopback", "ws://127.0.0.1:7880", "ws://127.0.0.1:7880 http://127.0.0.1:7880"},
        MediaSourceCase{"TrailingSlash", "ws://localhost:40123/", "ws://localhost:40123 http://localhost:40123"},
        MediaSourceCase{"Ipv6Loopback", "ws://[::1]:7880", "ws://[::1]:7880 http://[::1]:7880"},
        MediaSourceCase{"AnotherHost", "ws://media.example:7880", ""},
        MediaSourceCase{"LoopbackLookalike", "ws://127.0.0.1.evil.example:7880", ""},
        MediaSourceCase{"NoPort", "ws://127.0.0.1", ""},
        MediaSourceCase{"APath", "ws://127.0.0.1:7880/rtc", ""},
        MediaSourceCase{"InjectedDirective", "ws://127.0.0.1:7880; script-src *", ""},
        MediaSourceCase{"SecureAlreadyAllowed", "wss://127.0.0.1:7880", ""},
        MediaSourceCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<MediaSourceCase>& info) { return std::string(info.param.name); });

TEST(ContentSecurityPolicy, AddsDevelopmentSourcesToConnectOnly)
{
    const std::string policy = braxo::contentSecurityPolicy("ws://127.0.0.1:7880 http://127.0.0.1:7880");
    // The text searched for runs on into worker-src, which proves that the added sources close the
    // connect-src list.
    EXPECT_NE(policy.find("connect-src 'self' https: wss: ws://127.0.0.1:7880 http://127.0.0.1:7880; worker-src"),
        std::string::npos);
    // The semicolon straight after 'self' shows that nothing was added for scripts.
    EXPECT_NE(policy.find("script-src 'self'; "), std::string::npos);
}

struct InjectCase {
    const char* name;
    std::string html;
    std::string expectedPrefix;  // everything up to and including the meta tag's start
};

class PolicyInjection : public testing::TestWithParam<InjectCase> {};

TEST_P(PolicyInjection, PutsThePolicyFirstInTheHead)
{
    const auto out = braxo::withContentSecurityPolicy(GetParam().html);
    EXPECT_TRUE(out.starts_with(GetParam().expectedPrefix + "<meta http-equiv=\"Content-Security-Policy\"")) << out;
    std::string lower = out;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Each added tag brings one '<'. A page with its own head gains 1, for the meta element.
    // "<p>hi</p>" goes from 2 to 5: the head's opening tag, the meta element and the head's
    // closing tag. Only a page that lacked a head starts with "<head>" afterwards.
    EXPECT_EQ(std::count(lower.begin(), lower.end(), '<') - std::count(GetParam().html.begin(), GetParam().html.end(), '<'),
        lower.find("<head>") == 0 ? 3 : 1)
        << "only the meta element (and a head where there was none) is added";
}

// The second row has an upper-case tag with an attribute, and a script straight after it. The
// policy must come before that script, because a meta policy does not govern what precedes it in
// the page.
INSTANTIATE_TEST_SUITE_P(Cases, PolicyInjection,
    testing::Values(
        InjectCase{"plain_head", "<html><head><title>x</title></head></html>", "<html><head>"},
        InjectCase{"head_with_attributes", "<html dir=\"rtl\"><HEAD lang=\"fa\"><script src=x></script></HEAD>",
            "<html dir=\"rtl\"><HEAD lang=\"fa\">"},
        InjectCase{"no_head", "<p>hi</p>", "<head>"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
    const char* name;
    const char* scheme;
    bool newWindow;
    bool modifier;
    bool external;
};

class ExternalLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(ExternalLinks, OnlyNewWindowOrModifiedClicksOnWebSchemesLeaveTheApp)
{
    const auto& c = GetParam();
    EXPECT_EQ(braxo::opensInSystemBrowser(c.scheme, c.newWindow, c.modifier), c.external);
}

// Both the scheme and the gesture must allow it: https in the same window stays in the app, and
// file stays even with a new window. The last row sets both gestures, and the app's own scheme
// still does not leave.
INSTANTIATE_TEST_SUITE_P(Cases, ExternalLinks,
    testing::Values(
        LinkCase{"https_new_window", "https", true, false, true},
        LinkCase{"http_with_control", "http", false, true, true},
        LinkCase{"mailto_new_window", "mailto", true, false, true},
        LinkCase{"tel_with_shift", "tel", false, true, true},
        LinkCase{"https_same_window", "https", false, false, false},
        LinkCase{"file_new_window", "file", true, false, false},
        LinkCase{"javascript_new_window", "javascript", true, false, false},
        LinkCase{"app_scheme_new_window", "braxo", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InAppNavigation, OnlyTheApplicationsOwnPages)
{
    EXPECT_TRUE(braxo::navigationStaysInApp("braxo://app/index.html#/chat"));
    // Differs from the app's address only by what follows "app", so comparing the start of the
    // text up to there would wrongly accept it.
    EXPECT_FALSE(braxo::navigationStaysInApp("braxo://app.evil/index.html"));
    EXPECT_FALSE(braxo::navigationStaysInApp("https://alborz.localhost/"));
    EXPECT_FALSE(braxo::navigationStaysInApp("file:///etc/passwd"));
}

}  // namespace
