#pragma once

#include <filesystem>

#include "notification_profiles/notification_profile_store.h"
#include "notification_profiles/poisonable_mutex.h"

namespace braxo {

// The profile store over one JSON file ("notification-profiles.json" in the data directory).
//
// Nothing is kept in memory: every call reads the file again, so a change made by one window is
// seen by the next call from any window. Reads take no lock (the file is only ever replaced by
// rename, so a reader sees the whole old or the whole new file). Every read-modify-write, from
// any instance in the process, holds one process-wide write mutex; a mutation that left that
// mutex by an exception makes later mutations fail with "notification profile storage is corrupt".
// A missing file reads as empty; a bad file is never repaired or overwritten by the store.
class FileNotificationProfileStore final : public NotificationProfileStore {
public:
    explicit FileNotificationProfileStore(std::filesystem::path file);

    [[nodiscard]] Result<std::vector<NotificationProfile>> list() const override;
    [[nodiscard]] Status upsert(const NotificationProfile& profile) override;
    [[nodiscard]] Status remove(std::string_view organizationId) override;
    [[nodiscard]] Result<std::optional<std::string>> activeOrganization() const override;
    [[nodiscard]] Status setActiveOrganization(const std::optional<std::string>& organizationId) override;

    [[nodiscard]] const std::filesystem::path& file() const { return m_file; }

    // The process-wide mutex serializing every profile-file mutation.
    [[nodiscard]] static PoisonableMutex& writeMutex();

private:
    [[nodiscard]] Result<NotificationProfilesEnvelope> readUnlocked() const;
    [[nodiscard]] Status writeUnlocked(const NotificationProfilesEnvelope& envelope) const;

    std::filesystem::path m_file;
};

// The store's file name inside the application data directory.
inline constexpr std::string_view kNotificationProfilesFileName = "notification-profiles.json";

}  // namespace braxo
