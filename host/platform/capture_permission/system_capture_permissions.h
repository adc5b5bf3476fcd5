#pragma once

#include <memory>

#include "macos_media/capture_permission_platform.h"

namespace braxo {

// Linux has no system gate for cameras, microphones or screen capture: every device reads as
// authorized and a screen-capture request is answered granted at once, so the web view's own
// capture request decides.
class GrantingCapturePermissions final : public CapturePermissionPlatform {
public:
    [[nodiscard]] CaptureAuthorization authorizationStatus(CaptureMediaType type) override;
    [[nodiscard]] Status beginRequest(CaptureMediaType type, PermissionCompletion completion) override;
    [[nodiscard]] Status beginScreenCaptureRequest(PermissionCompletion completion) override;
};

// The platform's capture permissions: AVCaptureDevice and CoreGraphics on macOS (prompts run on
// the main queue), GrantingCapturePermissions elsewhere.
[[nodiscard]] std::shared_ptr<CapturePermissionPlatform> makeSystemCapturePermissions();

}  // namespace braxo
