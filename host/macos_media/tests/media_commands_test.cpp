/*
 * Runs the two permission commands through the dispatcher against a real MediaPermissions with a
 * fixed platform beneath it, and compares the JSON or error text that comes back. A second test
 * dispatches with default services and expects each command to name itself as not available.
 */
#include <gtest/gtest.h>

#include "commands/tests/dispatch_test_support.h"
#include "macos_media/media_permissions.h"

namespace {

using braxo::CaptureAuthorization;
using braxo::CaptureMediaType;
using braxo::HostServices;
using braxo::Json;
using braxo::PermissionCompletion;
using braxo::testing_support::DispatchFixture;

// Camera denied in the system settings, microphone undetermined and granted when asked;
// screen capture answered `screen`, or never answered when `dropScreen`.
class FixedCapturePlatform final : public braxo::CapturePermissionPlatform {
public:
    CaptureAuthorization authorizationStatus(CaptureMediaType type) override
    {
        return type == CaptureMediaType::Video ? CaptureAuthorization::Denied : CaptureAuthorization::NotDetermined;
    }
    braxo::Status beginRequest(CaptureMediaType, PermissionCompletion completion) override
    {
        // Answering before returning is fine: the caller's future already holds the value when it
        // starts to wait.
        completion(true);
        return braxo::ok();
    }
    braxo::Status beginScreenCaptureRequest(PermissionCompletion completion) override
    {
        // Without the call, the completion is destroyed on return, which breaks the caller's
        // promise and ends its wait with an error.
        if (!dropScreen)
            completion(false);
        return braxo::ok();
    }
    bool dropScreen = false;
};

TEST(MediaCommands, AnswerTheRecords)
{
    // The test keeps its own pointer so that it can flip dropScreen after the services are built.
    auto platform = std::make_shared<FixedCapturePlatform>();
    HostServices services;
    services.media = std::make_shared<braxo::MediaPermissions>(platform);
    DispatchFixture fixture(services);
    // The denied camera gives false without a prompt, while the undetermined microphone is asked
    // for and granted.
    EXPECT_EQ(fixture.call("braxo-toast", "request_os_media_access", Json::object()).value(),
        (Json{{"camera", false}, {"microphone", true}}));
    EXPECT_EQ(fixture.call("main", "request_os_screen_share_access", Json::object()).value(), (Json{{"screen", false}}));
    platform->dropScreen = true;
    EXPECT_EQ(fixture.call("main", "request_os_screen_share_access", Json::object()).error().message,
        "screen permission request was dropped");
}

TEST(MediaCommands, WithoutTheFacilityAnswerNotAvailable)
{
    DispatchFixture fixture;
    EXPECT_EQ(fixture.call("main", "request_os_media_access", Json::object()).error().message,
        "request_os_media_access is not available in this build");
    EXPECT_EQ(fixture.call("main", "request_os_screen_share_access", Json::object()).error().message,
        "request_os_screen_share_access is not available in this build");
}

}  // namespace
