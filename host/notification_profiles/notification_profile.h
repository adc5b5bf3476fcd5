#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "common/strict_json.h"

namespace braxo {

// One organization the client is connected to, as the main window mirrors it to the host.
struct NotificationProfile final {
    std::string organizationId;
    std::string title;
    std::string apiOrigin;
    std::string chatApiOrigin;
    std::string notificationSocketOrigin;
    std::optional<std::string> logoUrl;
    bool backgroundEnabled = false;
    std::string connectionLabel;

    bool operator==(const NotificationProfile&) const = default;
};

// The profile file's single object.
struct NotificationProfilesEnvelope final {
    std::uint16_t version = 1;
    std::optional<std::string> activeOrganizationId;
    std::vector<NotificationProfile> profiles;

    bool operator==(const NotificationProfilesEnvelope&) const = default;
};

// Strict reading: an unknown key, a missing required key, a wrong type or a number out of range
// fails with the reason ("unknown field extra"). `logoUrl` and `activeOrganizationId` may be
// absent (null). Nothing beyond the shape is checked here (see profile_validation.h).
[[nodiscard]] Result<NotificationProfile> notificationProfileFromJson(const Json& value);
[[nodiscard]] Result<NotificationProfilesEnvelope> notificationProfilesEnvelopeFromJson(const Json& value);

// Keys in the stored order; absent optional values are written as null.
[[nodiscard]] Json toJson(const NotificationProfile& profile);
[[nodiscard]] Json toJson(const NotificationProfilesEnvelope& envelope);

}  // namespace braxo
