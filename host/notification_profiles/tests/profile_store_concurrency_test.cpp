/*
 * Lets several threads write one profile file at the same time, each through its own store object,
 * and checks that no update is lost. Four writers upsert profiles with ids of their own while a
 * fifth thread switches the active organization on and off. Each upsert or activation must keep
 * what the other threads have saved, or the final list comes up short or holds an old title.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "notification_profiles/file_notification_profile_store.h"
#include "notification_profiles/tests/profile_test_support.h"

namespace {

using braxo::FileNotificationProfileStore;
using braxo::testing_support::sampleProfile;
using braxo::testing_support::ScratchDirectory;

TEST(ProfileStoreConcurrency, ConcurrentUpsertsAndActivationsLoseNoUpdate)
{
    ScratchDirectory dir;
    const auto file = dir.path() / "notification-profiles.json";
    // Saved before the threads start, so the activating thread always has an existing profile to
    // name. The background flag is off here and in the writers: 25 profiles are stored in the end,
    // and validateEnvelope allows at most 20 with the flag on.
    ASSERT_TRUE(FileNotificationProfileStore(file).upsert(sampleProfile("shared.ir", false)).ok());

    constexpr int kWriters = 4;
    constexpr int kProfilesEach = 6;
    std::vector<std::thread> threads;
    // One counter for each thread, the last for the activating one. No two threads touch the same
    // element, so no lock is needed, and the vector must not be resized while they run.
    std::vector<int> failures(kWriters + 1, 0);
    for (int writer = 0; writer < kWriters; ++writer) {
        // The writer number is captured by value because the loop changes it while the threads
        // run.
        threads.emplace_back([&, writer] {
            FileNotificationProfileStore store(file);  // a separate instance: the write lock is process-wide
            // Round 0 inserts the profiles and round 1 replaces them, so both paths of upsert meet
            // concurrent writes.
            for (int round = 0; round < 2; ++round) {
                for (int i = 0; i < kProfilesEach; ++i) {
                    auto profile = sampleProfile("w" + std::to_string(writer) + "-" + std::to_string(i) + ".ir", false);
                    profile.title = "round " + std::to_string(round);
                    failures[writer] += store.upsert(profile).ok() ? 0 : 1;
                }
            }
        });
    }
    threads.emplace_back([&] {
        FileNotificationProfileStore store(file);
        for (int i = 0; i < 2 * kProfilesEach; ++i) {
            const auto active = i % 2 ? std::optional<std::string>() : std::optional<std::string>("shared.ir");
            failures[kWriters] += store.setActiveOrganization(active).ok() ? 0 : 1;
        }
        // The loop ends on i = 11, which clears the active organization, so this last call fixes
        // the outcome that is checked after the join.
        failures[kWriters] += store.setActiveOrganization("shared.ir").ok() ? 0 : 1;
    });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(failures, std::vector<int>(kWriters + 1, 0));
    FileNotificationProfileStore store(file);
    const auto profiles = store.list();
    ASSERT_TRUE(profiles.ok()) << profiles.error().message;
    std::map<std::string, std::string> titles;
    for (const auto& profile : profiles.value())
        titles[profile.organizationId] = profile.title;
    // 4 writers with 6 profiles each, plus the shared one, make 25. The count must come before the
    // title checks, since indexing the map adds an empty entry for an id that is missing.
    EXPECT_EQ(titles.size(), static_cast<std::size_t>(kWriters * kProfilesEach + 1));
    for (int writer = 0; writer < kWriters; ++writer)
        for (int i = 0; i < kProfilesEach; ++i)
            EXPECT_EQ(titles["w" + std::to_string(writer) + "-" + std::to_string(i) + ".ir"], "round 1");
    EXPECT_EQ(store.activeOrganization().value(), "shared.ir");
    // The shared profile was stored first and must still be first: new profiles go behind it.
    EXPECT_EQ(profiles.value().front().organizationId, "shared.ir");
}

}  // namespace
