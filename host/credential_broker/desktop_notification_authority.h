#pragma once

#include <memory>
#include <string_view>

#include "credential_broker/credential_broker.h"
#include "notification_profiles/notification_profile_store.h"

namespace braxo {

// The state the profile and session commands share: the profile store and the credential broker,
// whose active-organization authority is that same store. Created once at start-up.
class DesktopNotificationAuthority final {
public:
    DesktopNotificationAuthority(std::shared_ptr<NotificationProfileStore> profiles, std::shared_ptr<CredentialBroker> broker);

    [[nodiscard]] NotificationProfileStore& profiles() const { return *m_profiles; }
    [[nodiscard]] CredentialBroker& broker() const { return *m_broker; }

    // Removing an organization at log-out: its keychain session first, then, only if that worked,
    // its profile ("Organization profile not found" when there was none — the session is gone by then).
    [[nodiscard]] Status deleteProfileForLogout(std::string_view windowLabel, std::string_view organizationId) const;

private:
    std::shared_ptr<NotificationProfileStore> m_profiles;
    std::shared_ptr<CredentialBroker> m_broker;
};

}  // namespace braxo
