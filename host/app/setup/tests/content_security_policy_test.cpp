#include "app/setup/content_security_policy.h"
#include "app/setup/link_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

TEST(ContentSecurityPolicy, ListsTheDirectivesInOrder)
{
    EXPECT_EQ(braxo::contentSecurityPolicy(),
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
        "img-src 'self' braxo: braxo://app data: blob: https:; font-src 'self' data:; "
        "media-src 'self' braxo: braxo://app data: blob: https:; connect-src 'self' https: wss:; "
        "worker-src 'self' blob:; frame-ancestors 'none'; base-uri 'self'; form-action 'self'; object-src 'none'");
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
    EXPECT_EQ(std::count(lower.begin(), lower.end(), '<') - std::count(GetParam().html.begin(), GetParam().html.end(), '<'),
        lower.find("<head>") == 0 ? 3 : 1)
        << "only the meta element (and a head where there was none) is added";
}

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
    EXPECT_FALSE(braxo::navigationStaysInApp("braxo://app.evil/index.html"));
    EXPECT_FALSE(braxo::navigationStaysInApp("https://alborz.localhost/"));
    EXPECT_FALSE(braxo::navigationStaysInApp("file:///etc/passwd"));
}

}  // namespace
