#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "notification_profiles/notification_profile.h"

namespace braxo {

// The organizations the client is connected to, which of them are watched in the background and
// which one the main window shows. Shared between threads; every operation is thread-safe.
class NotificationProfileStore {
public:
    virtual ~NotificationProfileStore() = default;

    // The profiles in stored order.
    [[nodiscard]] virtual Result<std::vector<NotificationProfile>> list() const = 0;
    // Replaces the profile with the same organizationId in place, or appends it.
    [[nodiscard]] virtual Status upsert(const NotificationProfile& profile) = 0;
    // Drops the profile; when it was the active organization there is then none.
    [[nodiscard]] virtual Status remove(std::string_view organizationId) = 0;
    [[nodiscard]] virtual Result<std::optional<std::string>> activeOrganization() const = 0;
    // Sets (or, with no value, clears) the organization the main window shows.
    [[nodiscard]] virtual Status setActiveOrganization(const std::optional<std::string>& organizationId) = 0;
};

}  // namespace braxo
