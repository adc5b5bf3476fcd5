#include "commands/command_bodies.h"

// Until this facility is carried by the build, its commands answer that they are not available.
namespace braxo::command_bodies {

const RecordShapeCheck kNotificationProfileShape = nullptr;

Result<Json> listNotificationProfiles(const CallContext&, const Json&)
{
    return notAvailable("list_notification_profiles");
}

Result<Json> readActiveNotificationOrganization(const CallContext&, const Json&)
{
    return notAvailable("read_active_notification_organization");
}

Result<Json> upsertNotificationProfile(const CallContext&, const Json&)
{
    return notAvailable("upsert_notification_profile");
}

Result<Json> setActiveNotificationOrganization(const CallContext&, const Json&)
{
    return notAvailable("set_active_notification_organization");
}

Result<Json> deleteNotificationProfileForLogout(const CallContext&, const Json&)
{
    return notAvailable("delete_notification_profile_for_logout");
}

}  // namespace braxo::command_bodies
