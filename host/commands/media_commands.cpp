/*
 * Asks the media service for operating system permissions and returns its answer as JSON. Both
 * commands run on the async pool, so a request that waits does not hold up the dispatching thread;
 * a throw becomes the row's "request was dropped" text.
 */
#include "commands/command_bodies.h"
#include "macos_media/media_permissions.h"

namespace braxo::command_bodies {

Result<Json> requestOsScreenShareAccess(const CallContext& context, const Json&)
{
    if (!context.services.media)
        return notAvailable("request_os_screen_share_access");
    const auto access = context.services.media->requestScreenShare();
    if (!access)
        return access.error();
    return Json(access.value());
}

Result<Json> requestOsMediaAccess(const CallContext& context, const Json&)
{
    if (!context.services.media)
        return notAvailable("request_os_media_access");
    const auto access = context.services.media->requestCameraAndMicrophone();
    if (!access)
        return access.error();
    return Json(access.value());
}

}  // namespace braxo::command_bodies
