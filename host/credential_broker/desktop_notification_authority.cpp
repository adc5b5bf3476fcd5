/*
 * Removes an organization through the broker and then the profile store; a refusal or vault
 * failure returns before the profile is touched, so the call can be repeated with the profile
 * still there.
 */
#include "credential_broker/desktop_notification_authority.h"

namespace braxo {

DesktopNotificationAuthority::DesktopNotificationAuthority(
    std::shared_ptr<NotificationProfileStore> profiles, std::shared_ptr<CredentialBroker> broker)
    : m_profiles(std::move(profiles))
    , m_broker(std::move(broker))
{
}

Status DesktopNotificationAuthority::deleteProfileForLogout(std::string_view windowLabel, std::string_view organizationId) const
{
    if (auto deleted = m_broker->deleteSessionForProfileRemoval(windowLabel, organizationId); !deleted)
        return deleted;
    return m_profiles->remove(organizationId);
}

}  // namespace braxo
