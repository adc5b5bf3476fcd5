/*
 * Runs MediaPermissions on the permissions object the factory makes outside macOS, and expects
 * camera, microphone and screen capture all to be granted. On macOS no test is compiled here.
 */
#include <gtest/gtest.h>

#include "macos_media/media_permissions.h"
#include "platform/capture_permission/system_capture_permissions.h"

namespace {

#if !defined(__APPLE__)
TEST(LinuxCapturePermissions, EverythingIsGrantedWithoutAPrompt)
{
    const braxo::MediaPermissions permissions(braxo::makeSystemCapturePermissions());
    const auto media = permissions.requestCameraAndMicrophone();
    ASSERT_TRUE(media.ok());
    EXPECT_EQ(media.value(), (braxo::OsMediaAccess{true, true}));
    const auto screen = permissions.requestScreenShare();
    ASSERT_TRUE(screen.ok());
    EXPECT_TRUE(screen.value().screen);
}
#endif

}  // namespace
