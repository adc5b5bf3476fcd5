#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "notification_profiles/notification_profile_store.h"

namespace braxo {

// Tells the credential broker which organization the main window currently shows.
class ActiveOrganizationAuthority {
public:
    virtual ~ActiveOrganizationAuthority() = default;
    // The active organization, none, or the store's failure with its own text.
    [[nodiscard]] virtual Result<std::optional<std::string>> activeOrganization() = 0;
};

// The profile store answering as the authority: its file's activeOrganizationId, read afresh on
// every call, so the broker and the profile commands share one source of truth.
class ProfileStoreActiveOrganization final : public ActiveOrganizationAuthority {
public:
    explicit ProfileStoreActiveOrganization(std::shared_ptr<NotificationProfileStore> store)
        : m_store(std::move(store))
    {
    }

    [[nodiscard]] Result<std::optional<std::string>> activeOrganization() override { return m_store->activeOrganization(); }

private:
    std::shared_ptr<NotificationProfileStore> m_store;
};

}  // namespace braxo
