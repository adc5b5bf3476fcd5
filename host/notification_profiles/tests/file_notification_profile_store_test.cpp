/*
 * Exercises the file-backed profile store and its durable-write helpers against real files in
 * scratch directories. Most tests change the store through its public calls and then compare
 * results, error texts or raw file bytes. Two parameterized suites cover refused operations on a
 * good file and the handling of bad files, both checking that the file's bytes stay as they were.
 * The last test runs in a child process because it poisons the process-wide write mutex.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "notification_profiles/durable_file.h"
#include "notification_profiles/file_notification_profile_store.h"
#include "notification_profiles/tests/profile_test_support.h"

namespace {

using braxo::FileNotificationProfileStore;
using braxo::testing_support::sampleProfile;
using braxo::testing_support::ScratchDirectory;

// Binary mode keeps the bytes exact for comparison. A file that can't be opened yields an empty
// string, so absence has to be tested with exists().
std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent directories because some tests write the file before the store has made any.
// The temporary stream closes at the end of its statement, so the text is on file when the
// function returns.
void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// directory_iterator gives no fixed order, hence the sort. It does list dot files, so a leftover
// temp file would show up in the result.
std::vector<std::string> directoryEntries(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ids(const std::vector<braxo::NotificationProfile>& profiles)
{
    std::vector<std::string> out;
    for (const auto& profile : profiles)
        out.push_back(profile.organizationId);
    return out;
}

// The members are built in declaration order, each from the one before, so they must not be
// reordered. The "data" directory is not created here, which means the first write has to create
// it.
class ProfileStore : public testing::Test {
protected:
    ScratchDirectory m_dir;
    std::filesystem::path m_file = m_dir.path() / "data" / "notification-profiles.json";
    FileNotificationProfileStore m_store{m_file};
};

TEST_F(ProfileStore, WithoutAFileListsNothingAndHasNoActiveOrganization)
{
    const auto profiles = m_store.list();
    ASSERT_TRUE(profiles.ok());
    EXPECT_TRUE(profiles.value().empty());
    const auto active = m_store.activeOrganization();
    ASSERT_TRUE(active.ok());
    EXPECT_FALSE(active.value().has_value());
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(m_file));
}

TEST_F(ProfileStore, WritesCompactJsonInKeyOrderWithOneNewline)
{
    auto profile = sampleProfile("alborz.ir", false);
    profile.title = "Alborz";
    profile.logoUrl = "https://cdn.alborz.ir/logo.png";
    ASSERT_TRUE(m_store.upsert(profile).ok());
    ASSERT_TRUE(m_store.setActiveOrganization("alborz.ir").ok());
    // Compared byte for byte, so this pins the key order, the lack of spaces and the single final
    // newline.
    EXPECT_EQ(readText(m_file),
        R"({"version":1,"activeOrganizationId":"alborz.ir","profiles":[{"organizationId":"alborz.ir","title":"Alborz",)"
        R"("apiOrigin":"https://alborz.ir","chatApiOrigin":"https://chat.alborz.ir",)"
        R"("notificationSocketOrigin":"wss://alborz.ir","logoUrl":"https://cdn.alborz.ir/logo.png",)"
        R"("backgroundEnabled":false,"connectionLabel":"alborz.ir"}]})"
        "\n");
    // The directory holds nothing but the target after two writes, so no temp file was left
    // behind.
    EXPECT_EQ(directoryEntries(m_file.parent_path()), std::vector<std::string>{"notification-profiles.json"});
}

TEST_F(ProfileStore, UpsertOfAKnownOrganizationKeepsItsPlaceAndTheActiveOrganization)
{
    for (const char* id : {"a.ir", "b.ir", "c.ir"})
        ASSERT_TRUE(m_store.upsert(sampleProfile(id)).ok());
    ASSERT_TRUE(m_store.setActiveOrganization("c.ir").ok());
    // The middle entry is the one changed, so moving it to either end would show in the id order
    // below.
    auto changed = sampleProfile("b.ir");
    changed.title = "renamed";
    ASSERT_TRUE(m_store.upsert(changed).ok());

    const auto profiles = m_store.list();
    ASSERT_TRUE(profiles.ok());
    EXPECT_EQ(ids(profiles.value()), (std::vector<std::string>{"a.ir", "b.ir", "c.ir"}));
    EXPECT_EQ(profiles.value()[1].title, "renamed");
    EXPECT_EQ(m_store.activeOrganization().value(), "c.ir");
}

TEST_F(ProfileStore, RejectsTwentyFirstBackgroundProfileAndLeavesTheFileUnchanged)
{
    // sampleProfile enables background by default, so org0 to org19 use up all 20 places and org20
    // is the one too many.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(m_store.upsert(sampleProfile("org" + std::to_string(i) + ".ir")).ok());
    const std::string before = readText(m_file);

    const auto refused = m_store.upsert(sampleProfile("org20.ir"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "at most 20 Organizations may be background-enabled");
    EXPECT_EQ(readText(m_file), before);

    // The same id is accepted with background off: the limit counts enabled profiles, not stored
    // ones, so 21 entries are fine.
    EXPECT_TRUE(m_store.upsert(sampleProfile("org20.ir", false)).ok());
    EXPECT_EQ(m_store.list().value().size(), 21u);
}

TEST_F(ProfileStore, InvalidProfileIsRefusedBeforeAnythingIsWritten)
{
    auto profile = sampleProfile("alborz.ir");
    // Plain http is accepted on loopback hosts only, so this origin fails validation.
    profile.apiOrigin = "http://alborz.ir";
    const auto refused = m_store.upsert(profile);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "invalid secure origin: apiOrigin");
    // The store had no file beforehand, so its absence shows the refusal came before the write.
    EXPECT_FALSE(std::filesystem::exists(m_file));
}

TEST_F(ProfileStore, RemovingTheActiveOrganizationClearsIt)
{
    ASSERT_TRUE(m_store.upsert(sampleProfile("a.ir")).ok());
    ASSERT_TRUE(m_store.upsert(sampleProfile("b.ir")).ok());
    ASSERT_TRUE(m_store.setActiveOrganization("a.ir").ok());
    // Both effects come from this one call: the entry is dropped and the active id is cleared with
    // it. Had the id been kept, the envelope would name an unlisted organization and fail
    // validation.
    ASSERT_TRUE(m_store.remove("a.ir").ok());
    EXPECT_EQ(ids(m_store.list().value()), std::vector<std::string>{"b.ir"});
    EXPECT_FALSE(m_store.activeOrganization().value().has_value());
}

TEST_F(ProfileStore, RemovingAnotherOrganizationKeepsTheActiveOne)
{
    ASSERT_TRUE(m_store.upsert(sampleProfile("a.ir")).ok());
    ASSERT_TRUE(m_store.upsert(sampleProfile("b.ir")).ok());
    ASSERT_TRUE(m_store.setActiveOrganization("a.ir").ok());
    ASSERT_TRUE(m_store.remove("b.ir").ok());
    EXPECT_EQ(m_store.activeOrganization().value(), "a.ir");
}

// One refused call: `name` becomes the test's suffix, `operation` runs against a store holding
// only a.ir, and `error` is the full expected text.
struct FailureCase {
    const char* name;
    std::function<braxo::Status(FileNotificationProfileStore&)> operation;
    std::string error;
};

class ProfileStoreRefusal : public ProfileStore, public testing::WithParamInterface<FailureCase> {};

TEST_P(ProfileStoreRefusal, AnswersTheFixedMessageAndChangesNothing)
{
    // Seeds one profile so there is a real file whose bytes can be compared after the refusal.
    ASSERT_TRUE(m_store.upsert(sampleProfile("a.ir")).ok());
    const std::string before = readText(m_file);
    const auto result = GetParam().operation(m_store);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, GetParam().error);
    EXPECT_EQ(readText(m_file), before);
}

// "A.ir" and "a.ir " break the id grammar and must be reported as invalid, whereas "b.ir" is well
// formed and gets as far as the lookup. The closing lambda supplies readable test names in place
// of indexes.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileStoreRefusal,
    testing::Values(
        FailureCase{"remove_unknown", [](auto& s) { return s.remove("b.ir"); }, "Organization profile not found"},
        FailureCase{"remove_invalid_id", [](auto& s) { return s.remove("A.ir"); }, "invalid Organization ID"},
        FailureCase{"activate_unknown", [](auto& s) { return s.setActiveOrganization("b.ir"); },
            "Organization profile not found"},
        FailureCase{"activate_invalid_id", [](auto& s) { return s.setActiveOrganization("a.ir "); },
            "invalid Organization ID"},
        FailureCase{"upsert_blank_title",
            [](auto& s) { auto p = sampleProfile("a.ir"); p.title = " "; return s.upsert(p); },
            "invalid profile field: title"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileStore, SettingNoActiveOrganizationAlwaysSucceeds)
{
    // Clearing names no organization, so there is nothing to look up and an empty store accepts
    // it.
    EXPECT_TRUE(m_store.setActiveOrganization(std::nullopt).ok());
    EXPECT_FALSE(m_store.activeOrganization().value().has_value());
}

TEST_F(ProfileStore, ActivatingWithNoProfilesFindsNothing)
{
    // The id is well formed, so the refusal comes from the lookup in an empty list and not from
    // the grammar.
    const auto result = m_store.setActiveOrganization("a.ir");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "Organization profile not found");
}

TEST_F(ProfileStore, EveryCallReadsTheFileAgain)
{
    // A second store on the same path stands in for another window; it must see a write made
    // through the first.
    FileNotificationProfileStore other(m_file);
    ASSERT_TRUE(m_store.upsert(sampleProfile("a.ir")).ok());
    EXPECT_EQ(ids(other.list().value()), std::vector<std::string>{"a.ir"});
    // Replaces the file without going through the store. A cached list would still contain a.ir.
    writeText(m_file, R"({"version":1,"profiles":[]})");
    EXPECT_TRUE(m_store.list().value().empty());
}

TEST_F(ProfileStore, AStrayTempFileIsNeverRead)
{
    ASSERT_TRUE(m_store.upsert(sampleProfile("a.ir")).ok());
    // Shaped like a temp file left by an interrupted write, with its JSON cut short. If the store
    // ever picked it up, the calls below would fail or lose a.ir.
    writeText(m_file.parent_path() / ".notification-profiles.json.1.0.tmp", R"({"version":1,"profi)");
    EXPECT_EQ(ids(m_store.list().value()), std::vector<std::string>{"a.ir"});
    ASSERT_TRUE(m_store.upsert(sampleProfile("b.ir")).ok());
    EXPECT_EQ(ids(m_store.list().value()), (std::vector<std::string>{"a.ir", "b.ir"}));
}

// File contents the store must refuse, with the error that every call is expected to answer.
struct BadFileCase {
    const char* name;
    std::string text;
    std::string error;
};

class ProfileStoreBadFile : public ProfileStore, public testing::WithParamInterface<BadFileCase> {};

TEST_P(ProfileStoreBadFile, EveryReadAndMutationFailsAndTheFileStays)
{
    writeText(m_file, GetParam().text);
    const auto& error = GetParam().error;
    const auto listed = m_store.list();
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().message, error);
    const auto active = m_store.activeOrganization();
    ASSERT_FALSE(active.ok());
    EXPECT_EQ(active.error().message, error);
    // Background is off so that this profile can't hit the limit by itself; in the
    // too_many_background case the error has to come from the file.
    const auto upserted = m_store.upsert(sampleProfile("z.ir", false));
    ASSERT_FALSE(upserted.ok());
    EXPECT_EQ(upserted.error().message, error);
    // Clearing needs no listed organization, so a failure here can only stem from the file's
    // contents.
    const auto cleared = m_store.setActiveOrganization(std::nullopt);
    ASSERT_FALSE(cleared.ok());
    EXPECT_EQ(cleared.error().message, error);
    EXPECT_EQ(readText(m_file), GetParam().text);
}

// Serializes without validating, which lets the cases below build entries the store would refuse,
// such as one with the id "A.ir".
std::string profileText(const std::string& id, bool background = true)
{
    return braxo::toJson(sampleProfile(id, background)).dump();
}

// Ids run from o0.ir to o20.ir, one above the limit of 20. The comma goes before each entry except
// the first, keeping the JSON well formed so that only the limit is broken.
std::string twentyOneBackground()
{
    std::string text = R"({"version":1,"profiles":[)";
    for (int i = 0; i < 21; ++i)
        text += (i ? "," : "") + profileText("o" + std::to_string(i) + ".ir");
    return text + "]}";
}

// Syntax errors, shape errors and repeated ids share this text; the detailed reason from the JSON
// readers does not reach the caller.
const std::string kCorrupt = "notification profile storage is corrupt";

// The version cases mark a boundary: 65536 does not fit 16 bits and counts as corrupt, while 2
// reads fine and is answered as unsupported. The two a.ir entries are each valid, so only their
// repetition fails. Cases with a well-formed envelope but bad contents keep the validator's own
// message.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileStoreBadFile,
    testing::Values(
        BadFileCase{"not_json", "{\"version\":1,\"prof", kCorrupt},
        BadFileCase{"empty_file", "", kCorrupt},
        BadFileCase{"trailing_text", R"({"version":1,"profiles":[]} x)", kCorrupt},
        BadFileCase{"missing_version", R"({"profiles":[]})", kCorrupt},
        BadFileCase{"missing_profiles", R"({"version":1})", kCorrupt},
        BadFileCase{"unknown_key", R"({"version":1,"profiles":[],"x":1})", kCorrupt},
        BadFileCase{"version_out_of_range", R"({"version":65536,"profiles":[]})", kCorrupt},
        BadFileCase{"version_as_text", R"({"version":"1","profiles":[]})", kCorrupt},
        BadFileCase{"version_two", R"({"version":2,"profiles":[]})", "unsupported notification profile envelope version"},
        BadFileCase{"duplicate_ids", R"({"version":1,"profiles":[)" + profileText("a.ir") + "," + profileText("a.ir") + "]}",
            kCorrupt},
        BadFileCase{"invalid_profile", R"({"version":1,"profiles":[)" + profileText("A.ir") + "]}", "invalid Organization ID"},
        BadFileCase{"too_many_background", twentyOneBackground(), "at most 20 Organizations may be background-enabled"},
        BadFileCase{"active_not_listed", R"({"version":1,"activeOrganizationId":"b.ir","profiles":[)" + profileText("a.ir") + "]}",
            "Organization profile not found"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileStore, AbsentActiveOrganizationReadsAsNone)
{
    // The activeOrganizationId key is left out altogether, not written as null; both must read as
    // none.
    writeText(m_file, R"({"version":1,"profiles":[)" + profileText("a.ir") + "]}");
    const auto active = m_store.activeOrganization();
    ASSERT_TRUE(active.ok()) << active.error().message;
    EXPECT_FALSE(active.value().has_value());
}

TEST(ProfileStoreStorage, UnreadablePathReportsTheIoError)
{
    ScratchDirectory dir;
    // A regular file takes the place of a directory in the store's path, so opening fails with an
    // I/O error other than "not found". That must be reported and not read as an empty store.
    writeText(dir.path() / "plain-file", "x");
    FileNotificationProfileStore store(dir.path() / "plain-file" / "notification-profiles.json");
    const auto listed = store.list();
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().message, "notification profile storage failed: Not a directory");
}

TEST(ProfileStoreStorage, PathWithoutParentIsRefused)
{
    // A bare relative name has an empty parent path, so the write is refused. The last check looks
    // in the working directory, where such a file would have appeared.
    FileNotificationProfileStore store("braxo-profile-store-test-no-parent.json");
    const auto result = store.upsert(sampleProfile("a.ir"));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "notification profile storage failed: profile path has no parent");
    EXPECT_FALSE(std::filesystem::exists("braxo-profile-store-test-no-parent.json"));
}

TEST(DurableFile, FailedRenameRemovesTheTempFile)
{
    ScratchDirectory dir;
    const auto target = dir.path() / "occupied";
    // A file can't be renamed over a directory, so the write gets as far as the final rename and
    // fails there. The listing then shows that the temp file was removed.
    std::filesystem::create_directories(target / "inside");
    const auto result = braxo::replaceFileDurably(target, "{}\n", "notification-profiles.json");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "Is a directory");
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"occupied"});
}

TEST(DurableFile, TempNameCarriesPidAndSequence)
{
    // The process id keeps two processes from choosing the same temp name, and the sequence number
    // does so for writes within one process. The expected form is a leading dot, the name, the
    // pid, the number and ".tmp".
    EXPECT_EQ(braxo::durableTempName("notification-profiles.json", 7),
        ".notification-profiles.json." + std::to_string(::getpid()) + ".7.tmp");
}

TEST(DurableFile, WritesATargetWhoseNameIsNotUtf8)
{
    ScratchDirectory dir;
    // The byte 0xFF never occurs in UTF-8, so any step that converts the path to UTF-8 text could
    // fail on this name. The hex escape ends at "n", which is not a hex digit.
    const auto target = dir.path() / "bad\xFFname";
    ASSERT_TRUE(braxo::replaceFileDurably(target, "{}\n", "notification-profiles.json").ok());
    EXPECT_EQ(readText(target), "{}\n");
    EXPECT_EQ(directoryEntries(dir.path()).size(), 1u);
}

TEST(ProfileStorePoisoning, MutationsFailOnceAWriterLeftTheWriteLockByAnException)
{
    // PoisonableMutex has no way to clear its flag, and the mutex is shared by every store in the
    // process. Poisoning it here would make mutations in later tests fail, so the body runs in a
    // child process and reports through its exit code. list() must still succeed there, since
    // reads take no lock.
    EXPECT_EXIT(
        {
            ScratchDirectory dir;
            FileNotificationProfileStore store(dir.path() / "notification-profiles.json");
            try {
                // The guard is taken with no exception in flight, so it records 0. The throw
                // unwinds the scope, its destructor sees 1, and 1 > 0 sets the flag before the
                // catch block is entered.
                auto guard = FileNotificationProfileStore::writeMutex().lock();
                throw std::runtime_error("writer failed half-way");
            } catch (const std::runtime_error&) {
            }
            const auto upserted = store.upsert(sampleProfile("a.ir"));
            const auto removed = store.remove("a.ir");
            const auto activated = store.setActiveOrganization(std::nullopt);
            const std::string corrupt = "notification profile storage is corrupt";
            const bool allRefused = !upserted.ok() && upserted.error().message == corrupt && !removed.ok()
                && removed.error().message == corrupt && !activated.ok() && activated.error().message == corrupt
                && store.list().ok();
            std::_Exit(allRefused ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
