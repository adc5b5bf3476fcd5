#include "commands/command_bodies.h"

// Until this facility is carried by the build, its commands answer that they are not available.
namespace braxo::command_bodies {

Result<Json> readDesktopState(const CallContext&, const Json&)
{
    return notAvailable("read_desktop_state");
}

}  // namespace braxo::command_bodies
