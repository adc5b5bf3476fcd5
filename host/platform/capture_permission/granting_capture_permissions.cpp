/*
 * Answers each capture permission question with yes, without asking the system. Both request
 * methods run the completion before they return, so a caller must be ready for its callback inside
 * the call.
 */
#include "platform/capture_permission/system_capture_permissions.h"

namespace braxo {

CaptureAuthorization GrantingCapturePermissions::authorizationStatus(CaptureMediaType)
{
    return CaptureAuthorization::Authorized;
}

Status GrantingCapturePermissions::beginRequest(CaptureMediaType, PermissionCompletion completion)
{
    completion(true);
    return ok();
}

Status GrantingCapturePermissions::beginScreenCaptureRequest(PermissionCompletion completion)
{
    completion(true);
    return ok();
}

#if !defined(__APPLE__)
std::shared_ptr<CapturePermissionPlatform> makeSystemCapturePermissions()
{
    return std::make_shared<GrantingCapturePermissions>();
}
#endif

}  // namespace braxo
