#pragma once

#include "common/result.h"
#include "notification_profiles/notification_profile.h"

namespace braxo {

// The most background-enabled organizations one device watches.
inline constexpr std::size_t kMaxBackgroundProfiles = 20;
// The longest title, connection label or person field, in bytes of the untrimmed text.
inline constexpr std::size_t kMaxProfileTextBytes = 512;

// The Organization ID grammar; fails with "invalid Organization ID".
[[nodiscard]] Status checkOrganizationId(std::string_view organizationId);

// First failure wins, in this order: organizationId, title, connectionLabel, apiOrigin,
// chatApiOrigin, notificationSocketOrigin, logoUrl.
[[nodiscard]] Status validateProfile(const NotificationProfile& profile);

// version; each profile in file order (then a repeated organizationId is corruption); the
// background limit; the active organization's grammar and presence.
[[nodiscard]] Status validateEnvelope(const NotificationProfilesEnvelope& envelope);

}  // namespace braxo
