/*
 * Supplies the profile tests with a ready-made profile and a temporary directory that cleans up
 * after itself.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "notification_profiles/notification_profile.h"

namespace braxo::testing_support {

// A valid profile for `organizationId`.
inline NotificationProfile sampleProfile(const std::string& organizationId, bool backgroundEnabled = true)
{
    NotificationProfile profile;
    profile.organizationId = organizationId;
    // Non-ASCII on purpose: five letters in ten UTF-8 bytes, so tests that keep this title also
    // cover multi-byte text.
    profile.title = "\xD8\xA2\xD9\x84\xD8\xA8\xD8\xB1\xD8\xB2";  // آلبرز
    profile.apiOrigin = "https://" + organizationId;
    profile.chatApiOrigin = "https://chat." + organizationId;
    profile.notificationSocketOrigin = "wss://" + organizationId;
    profile.logoUrl = std::nullopt;
    profile.backgroundEnabled = backgroundEnabled;
    profile.connectionLabel = organizationId;
    return profile;
}

// A fresh empty directory under the test temp directory, removed when the object goes.
class ScratchDirectory final {
public:
    ScratchDirectory()
    {
        std::random_device seed;
        // The random number keeps test processes that run side by side out of each other's
        // directories.
        m_path = std::filesystem::path(testing::TempDir()) / ("braxo-profiles-" + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDirectory()
    {
        std::error_code ignored;
        // A test may have taken write access from the directory, which would stop the removal. The
        // error_code forms are used because a destructor must not throw.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the directory while the other object still uses it.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace braxo::testing_support
