#include "commands/command_bodies.h"

// Until this facility is carried by the build, its commands answer that they are not available.
namespace braxo::command_bodies {

const RecordShapeCheck kNotificationTrayStateShape = nullptr;

Result<Json> setNotificationTrayState(const CallContext&, const Json&)
{
    return notAvailable("set_notification_tray_state");
}

}  // namespace braxo::command_bodies
