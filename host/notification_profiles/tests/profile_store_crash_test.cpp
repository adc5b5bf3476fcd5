/*
 * Kills a writing process 200 times at random moments and checks after each kill that the profile
 * file is complete and no older than before. The parent forks a child that runs writeForever,
 * sends it SIGKILL, waits for its end and only then reads the file. The number in the crash.ir
 * title is the link between the rounds: each new child goes on from the stored number, so the
 * parent can demand that it never falls.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "notification_profiles/durable_file.h"
#include "notification_profiles/file_notification_profile_store.h"
#include "notification_profiles/profile_validation.h"
#include "notification_profiles/tests/profile_test_support.h"

namespace {

using braxo::FileNotificationProfileStore;
using braxo::testing_support::sampleProfile;
using braxo::testing_support::ScratchDirectory;

// The writer's progress is the number in the titles: "n<count>".
std::uint64_t progressOf(const std::vector<braxo::NotificationProfile>& profiles)
{
    for (const auto& profile : profiles)
        if (profile.organizationId == "crash.ir")
            return std::stoull(profile.title.substr(1));
    // No crash.ir profile is stored yet, as when the first child is killed before its first write.
    return 0;
}

// Runs in the child until it is killed: upserts two profiles and moves the active organization,
// each step one whole write of the file.
[[noreturn]] void writeForever(const std::filesystem::path& file)
{
    FileNotificationProfileStore store(file);
    auto listed = store.list();
    // Continues from the stored number. Starting again at 1 would make the progress fall and look
    // like a lost write.
    std::uint64_t count = listed.ok() ? progressOf(listed.value()) : 0;
    while (true) {
        ++count;
        for (const char* id : {"crash.ir", "second.crash.ir"}) {
            auto profile = sampleProfile(id, count % 2 == 0);
            profile.title = "n" + std::to_string(count);
            // _Exit skips the exit handlers and static destructors that the child inherited from
            // the test process. The codes 3 and 4 tell a failed upsert from a failed activation in
            // the parent's message.
            if (!store.upsert(profile).ok())
                std::_Exit(3);
        }
        // Comes after both upserts, so the id it names exists even in the first pass. Odd counts
        // pick crash.ir and even ones second.crash.ir, so the value changes on each pass.
        if (!store.setActiveOrganization(count % 2 ? "crash.ir" : "second.crash.ir").ok())
            std::_Exit(4);
    }
}

TEST(ProfileStoreCrash, EverySigkillLeavesTheOldOrTheNewFileNeverHalfOfOne)
{
    ScratchDirectory dir;
    const auto file = dir.path() / "notification-profiles.json";
    // The fixed seed repeats the same delays of up to 12 milliseconds in each run, though where in
    // a write the kill lands still depends on scheduling.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 12000);
    // The only other names allowed in the directory, for example
    // ".notification-profiles.json.123.4.tmp".
    const std::regex tempName(R"(\.notification-profiles\.json\.[0-9]+\.[0-9]+\.tmp)");

    std::uint64_t lastProgress = 0;
    int strayTempFiles = 0;
    for (int kill = 0; kill < 200; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // writeForever doesn't return, so the child can't fall through into the parent's loop and
        // fork children of its own.
        if (child == 0)
            writeForever(file);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // The child must be gone before the file is read; otherwise it could still be writing
        // during the checks below.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that left through _Exit wasn't killed by a signal, so a failing store shows up
        // here with its code and isn't taken for a normal kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << WEXITSTATUS(status);

        FileNotificationProfileStore store(file);
        const auto profiles = store.list();
        ASSERT_TRUE(profiles.ok()) << "after kill " << kill << ": " << profiles.error().message;
        ASSERT_TRUE(store.activeOrganization().ok());
        const auto text = braxo::readWholeFile(file);
        ASSERT_TRUE(text.ok());
        if (text.value()) {
            // The whole file, exactly as the store writes it, never a prefix of one.
            const auto envelope = braxo::notificationProfilesEnvelopeFromJson(braxo::Json::parse(*text.value()));
            ASSERT_TRUE(envelope.ok());
            // Parsing alone would accept different spacing or a missing final newline. Writing the
            // envelope again and comparing bytes demands exactly one dump and one line end.
            ASSERT_EQ(braxo::toJson(envelope.value()).dump() + "\n", *text.value());
        }
        const std::uint64_t progress = progressOf(profiles.value());
        // Equal is fine: the kill may come before the child has stored its next number.
        ASSERT_GE(progress, lastProgress) << "a completed write was lost after kill " << kill;
        lastProgress = progress;

        // A kill may leave a temp file behind, which is allowed. Each is removed so that the next
        // round doesn't count it again.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name == "notification-profiles.json")
                continue;
            ASSERT_TRUE(std::regex_match(name, tempName)) << "unexpected file " << name;
            ++strayTempFiles;
            std::filesystem::remove(entry.path());
        }
    }
    // Without this the test would also pass if each child died before writing anything.
    EXPECT_GT(lastProgress, 0u) << "the writer never completed a write";
    std::cout << "[          ] writes completed: " << lastProgress << ", temp files left by kills: " << strayTempFiles << "\n";
}

}  // namespace
