#include "commands/command_bodies.h"

// Until this facility is carried by the build, its commands answer that they are not available.
namespace braxo::command_bodies {

Result<Json> checkDesktopUpdate(const CallContext&, const Json&)
{
    return notAvailable("check_desktop_update");
}

Result<Json> installDesktopUpdate(const CallContext&, const Json&)
{
    return notAvailable("install_desktop_update");
}

}  // namespace braxo::command_bodies
