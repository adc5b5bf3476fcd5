/*
 * Runs grantWebPermission over a table of window labels and origins, each row changing what should
 * turn a grant into a refusal.
 */
#include <gtest/gtest.h>

#include "macos_media/web_permission_policy.h"

namespace {

constexpr const char* kApp = "braxo://app";

struct PolicyCase {
    const char* name;
    const char* window;
    const char* origin;
    const char* appOrigin;
    bool granted;
};

class WebPermissionPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(WebPermissionPolicy, GrantsOnlyTheOwnOriginInCallWindows)
{
    const PolicyCase& c = GetParam();
    EXPECT_EQ(braxo::grantWebPermission(c.window, c.origin, c.appOrigin), c.granted);
}

// The look-alike origin begins with kApp, so a prefix comparison would wrongly grant it. The
// opaque and empty rows pass equal strings on both sides, so equality alone would grant them too;
// they pin the separate checks for those values.
INSTANTIATE_TEST_SUITE_P(Table, WebPermissionPolicy,
    ::testing::Values(PolicyCase{"mainOwnOrigin", "main", kApp, kApp, true},
        PolicyCase{"callPopOutOwnOrigin", "braxo-call-pip", kApp, kApp, true},
        PolicyCase{"serviceWindow", "notification-service", kApp, kApp, false},
        PolicyCase{"toastWindow", "braxo-toast", kApp, kApp, false},
        PolicyCase{"unknownWindow", "devtools", kApp, kApp, false},
        PolicyCase{"labelCaseMatters", "Main", kApp, kApp, false},
        PolicyCase{"foreignOrigin", "main", "https://evil.example", kApp, false},
        PolicyCase{"lookAlikeOrigin", "main", "braxo://app.evil.example", kApp, false},
        PolicyCase{"opaqueOrigin", "main", "null", "null", false},
        PolicyCase{"emptyOrigins", "main", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
