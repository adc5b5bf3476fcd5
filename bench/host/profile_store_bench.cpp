// Upserting one profile into a file of five: read, validate, write a temp file, full sync,
// rename and directory sync. Bound by the disk's sync; run it on the disk the data directory uses.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "notification_profiles/file_notification_profile_store.h"

namespace {

braxo::NotificationProfile profile(const std::string& id)
{
    return {id, "آلبرز", "https://" + id, "https://chat." + id, "wss://" + id, std::nullopt, true, id};
}

void ProfileUpsertWithFullSync(benchmark::State& state)
{
    const auto dir = std::filesystem::temp_directory_path() / ("braxo-profile-bench-" + std::to_string(std::random_device{}()));
    braxo::FileNotificationProfileStore store(dir / "notification-profiles.json");
    for (int i = 0; i < 5; ++i)
        (void)store.upsert(profile("org" + std::to_string(i) + ".ir"));
    auto changed = profile("org2.ir");
    int round = 0;
    for (auto _ : state) {
        changed.title = "آلبرز " + std::to_string(++round);
        const auto result = store.upsert(changed);
        if (!result.ok())
            state.SkipWithError(result.error().message.c_str());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(ProfileUpsertWithFullSync)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
