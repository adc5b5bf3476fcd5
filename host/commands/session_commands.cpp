#include "commands/command_bodies.h"

// Until this facility is carried by the build, its commands answer that they are not available.
namespace braxo::command_bodies {

const RecordShapeCheck kSessionEnvelopeShape = nullptr;

Result<Json> readNotificationSession(const CallContext&, const Json&)
{
    return notAvailable("read_notification_session");
}

Result<Json> writeNotificationSession(const CallContext&, const Json&)
{
    return notAvailable("write_notification_session");
}

Result<Json> deleteNotificationSessionForLogout(const CallContext&, const Json&)
{
    return notAvailable("delete_notification_session_for_logout");
}

}  // namespace braxo::command_bodies
