#include "commands/command_bodies.h"

// Until this facility is carried by the build, its commands answer that they are not available.
namespace braxo::command_bodies {

Result<Json> requestOsScreenShareAccess(const CallContext&, const Json&)
{
    return notAvailable("request_os_screen_share_access");
}

Result<Json> requestOsMediaAccess(const CallContext&, const Json&)
{
    return notAvailable("request_os_media_access");
}

}  // namespace braxo::command_bodies
