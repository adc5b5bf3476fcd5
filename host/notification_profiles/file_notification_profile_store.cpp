/*
 * Keeps the profiles and the active organization in one JSON file and caches nothing between
 * calls. Each change checks its argument, takes the shared lock, reads the envelope, edits it in
 * memory and writes it all back. Reads take no lock: the file is replaced by a rename, so they see
 * the old or the new contents, not a mixture.
 */
#include "notification_profiles/file_notification_profile_store.h"

#include <algorithm>

#include "notification_profiles/durable_file.h"
#include "notification_profiles/profile_error.h"
#include "notification_profiles/profile_validation.h"

namespace braxo {

FileNotificationProfileStore::FileNotificationProfileStore(std::filesystem::path file)
    : m_file(std::move(file))
{
}

// Shared by all instances, so two stores on the same path still take turns. It orders threads of
// this process only, not other processes.
PoisonableMutex& FileNotificationProfileStore::writeMutex()
{
    static PoisonableMutex mutex;
    return mutex;
}

Result<NotificationProfilesEnvelope> FileNotificationProfileStore::readUnlocked() const
{
    auto text = readWholeFile(m_file);
    if (!text)
        return profileError(ProfileErrorKind::Storage, text.error().message);
    // No file yet means an empty store, whereas a file that exists but is empty does not parse and
    // is reported as corrupt.
    if (!text.value())
        return NotificationProfilesEnvelope{};
    // With exceptions turned off, a syntax error comes back as a discarded value.
    const Json parsed = Json::parse(*text.value(), nullptr, false);
    if (parsed.is_discarded())
        return profileError(ProfileErrorKind::CorruptStorage);
    auto envelope = notificationProfilesEnvelopeFromJson(parsed);
    if (!envelope)
        return profileError(ProfileErrorKind::CorruptStorage);
    if (auto valid = validateEnvelope(envelope.value()); !valid)
        return valid.error();
    return envelope;
}

Status FileNotificationProfileStore::writeUnlocked(const NotificationProfilesEnvelope& envelope) const
{
    // Checked before the disk is touched, so an invalid envelope cannot replace a valid file.
    if (auto valid = validateEnvelope(envelope); !valid)
        return valid;
    const std::string text = toJson(envelope).dump() + "\n";
    if (auto written = replaceFileDurably(m_file, text, kNotificationProfilesFileName); !written)
        return profileError(ProfileErrorKind::Storage, written.error().message);
    return ok();
}

Result<std::vector<NotificationProfile>> FileNotificationProfileStore::list() const
{
    auto envelope = readUnlocked();
    if (!envelope)
        return envelope.error();
    return std::move(envelope).value().profiles;
}

Result<std::optional<std::string>> FileNotificationProfileStore::activeOrganization() const
{
    auto envelope = readUnlocked();
    if (!envelope)
        return envelope.error();
    return std::move(envelope).value().activeOrganizationId;
}

Status FileNotificationProfileStore::upsert(const NotificationProfile& profile)
{
    if (auto valid = validateProfile(profile); !valid)
        return valid;
    // The lock must span both the read and the write. Otherwise two upserts could start from the
    // same old list, and the later write would lose the earlier one's profile.
    auto guard = writeMutex().lock();
    if (guard.poisoned())
        return profileError(ProfileErrorKind::CorruptStorage);
    auto envelope = readUnlocked();
    if (!envelope)
        return envelope.error();
    auto& profiles = envelope.value().profiles;
    const auto existing = std::find_if(profiles.begin(), profiles.end(),
        [&](const auto& stored) { return stored.organizationId == profile.organizationId; });
    // Replacing in place keeps the profile's position and avoids a second entry for the same
    // organization.
    if (existing != profiles.end())
        *existing = profile;
    else
        profiles.push_back(profile);
    return writeUnlocked(envelope.value());
}

Status FileNotificationProfileStore::remove(std::string_view organizationId)
{
    if (auto id = checkOrganizationId(organizationId); !id)
        return id;
    auto guard = writeMutex().lock();
    if (guard.poisoned())
        return profileError(ProfileErrorKind::CorruptStorage);
    auto envelope = readUnlocked();
    if (!envelope)
        return envelope.error();
    auto& profiles = envelope.value().profiles;
    const auto removed = std::erase_if(profiles, [&](const auto& stored) { return stored.organizationId == organizationId; });
    // Returns before writing, so removing an unknown organization leaves the file alone.
    if (removed == 0)
        return profileError(ProfileErrorKind::OrganizationNotFound);
    // The active id must not outlive its profile, so both go in the same write.
    if (envelope.value().activeOrganizationId == organizationId)
        envelope.value().activeOrganizationId.reset();
    return writeUnlocked(envelope.value());
}

Status FileNotificationProfileStore::setActiveOrganization(const std::optional<std::string>& organizationId)
{
    if (organizationId) {
        if (auto id = checkOrganizationId(*organizationId); !id)
            return id;
    }
    auto guard = writeMutex().lock();
    if (guard.poisoned())
        return profileError(ProfileErrorKind::CorruptStorage);
    auto envelope = readUnlocked();
    if (!envelope)
        return envelope.error();
    // An empty optional clears the active organization and needs no matching profile.
    if (organizationId) {
        const auto& profiles = envelope.value().profiles;
        // Looked up under the lock, so a concurrent remove in this process cannot delete the
        // profile between this check and the write.
        const bool known = std::any_of(
            profiles.begin(), profiles.end(), [&](const auto& stored) { return stored.organizationId == *organizationId; });
        if (!known)
            return profileError(ProfileErrorKind::OrganizationNotFound);
    }
    envelope.value().activeOrganizationId = organizationId;
    return writeUnlocked(envelope.value());
}

}  // namespace braxo
