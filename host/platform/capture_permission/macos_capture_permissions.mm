// macOS capture permissions: AVCaptureDevice for the camera and microphone, CoreGraphics for
// screen recording. Built on Apple platforms only.
#include "platform/capture_permission/system_capture_permissions.h"

#import <AVFoundation/AVFoundation.h>
#import <CoreGraphics/CoreGraphics.h>
#include <dispatch/dispatch.h>

namespace braxo {

namespace {

AVMediaType mediaTypeOf(CaptureMediaType type)
{
    return type == CaptureMediaType::Video ? AVMediaTypeVideo : AVMediaTypeAudio;
}

// The prompts must be shown from the main thread; the main queue runs there while the
// event loop runs.
class MacCapturePermissions final : public CapturePermissionPlatform {
public:
    CaptureAuthorization authorizationStatus(CaptureMediaType type) override
    {
        switch ([AVCaptureDevice authorizationStatusForMediaType:mediaTypeOf(type)]) {
        case AVAuthorizationStatusNotDetermined: return CaptureAuthorization::NotDetermined;
        case AVAuthorizationStatusRestricted: return CaptureAuthorization::Restricted;
        case AVAuthorizationStatusDenied: return CaptureAuthorization::Denied;
        case AVAuthorizationStatusAuthorized: return CaptureAuthorization::Authorized;
        }
        return CaptureAuthorization::Denied;
    }

    Status beginRequest(CaptureMediaType type, PermissionCompletion completion) override
    {
        auto held = std::make_shared<PermissionCompletion>(std::move(completion));
        AVMediaType mediaType = mediaTypeOf(type);
        dispatch_async(dispatch_get_main_queue(), ^{
            [AVCaptureDevice requestAccessForMediaType:mediaType
                                     completionHandler:^(BOOL granted) {
                                         (*held)(granted == YES);
                                     }];
        });
        return ok();
    }

    Status beginScreenCaptureRequest(PermissionCompletion completion) override
    {
        auto held = std::make_shared<PermissionCompletion>(std::move(completion));
        dispatch_async(dispatch_get_main_queue(), ^{
            const bool allowed = CGPreflightScreenCaptureAccess() || CGRequestScreenCaptureAccess();
            (*held)(allowed);
        });
        return ok();
    }
};

}  // namespace

std::shared_ptr<CapturePermissionPlatform> makeSystemCapturePermissions()
{
    return std::make_shared<MacCapturePermissions>();
}

}  // namespace braxo
