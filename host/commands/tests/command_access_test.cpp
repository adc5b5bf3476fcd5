/*
 * Checks which window label may call which host command, and how the command table says each
 * command runs. A table of commands, arguments, allowed labels and refusal texts is multiplied by
 * a list of labels, and every pair becomes a test case of its own that goes through the
 * dispatcher. The fixture has no services, so an allowed call may still fail; what counts is
 * whether the answer is the refusal. Session commands are not in that table and are checked
 * through their table entries instead.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "commands/command_table.h"
#include "commands/tests/dispatch_test_support.h"

namespace {

using braxo::Json;

// "Main" and "stranger" are not labels that any restricted row allows; "Main" also shows that the
// match is case-sensitive.
const std::vector<std::string> kLabels = {"main", "notification-service", "braxo-call-pip", "braxo-toast", "Main", "stranger"};

// Rows open to every label leave the refusal empty, as there is no refused caller to compare it
// with.
struct AccessRow {
    std::string command;
    Json args;
    std::set<std::string> allowed;  // labels that pass; every other label gets `refusal`
    std::string refusal;
};

// Copied from kLabels at start-up, so it must stay below it: objects at namespace scope in one
// file are initialized in order of definition.
const std::set<std::string> kEveryLabel(kLabels.begin(), kLabels.end());

// A completely filled profile. Malformed arguments are answered before the caller check, so a
// faulty record would give every label a decoding error and hide the refusal under test.
Json profileArgs()
{
    return Json::parse(R"({"profile":{"organizationId":"alborz.localhost","title":"آلبرز",
        "apiOrigin":"https://alborz.localhost","chatApiOrigin":"https://alborz.localhost",
        "notificationSocketOrigin":"wss://alborz.localhost","logoUrl":null,"backgroundEnabled":true,
        "connectionLabel":"alborz.localhost"}})");
}

// A new host command with a label rule needs a row here, with arguments that decode. Reading
// profiles is open to main and notification-service, while changing them is left to main alone.
std::vector<AccessRow> accessTable()
{
    const Json org = {{"organizationId", "alborz.localhost"}};
    return {
        {"read_desktop_state", Json::object(), {"notification-service"}, "desktop state access denied for this window"},
        {"set_notification_tray_state",
            Json::parse(R"({"trayState":{"version":1,"totalUnread":0,"activeOrganizationId":null,"organizations":[]}})"),
            {"notification-service"}, "notification tray access denied for this window"},
        {"list_notification_profiles", Json::object(), {"main", "notification-service"},
            "notification profile access denied for this window"},
        {"read_active_notification_organization", Json::object(), {"main", "notification-service"},
            "notification profile access denied for this window"},
        {"upsert_notification_profile", profileArgs(), {"main"}, "notification profile mutation denied for this window"},
        {"set_active_notification_organization", {{"organizationId", nullptr}}, {"main"},
            "notification profile mutation denied for this window"},
        {"delete_notification_profile_for_logout", org, {"main"}, "notification profile mutation denied for this window"},
        {"try_acquire_refresh_lease", {{"organizationId", "alborz.localhost"}, {"ownerId", "owner-a"}, {"leaseMs", 5000}},
            {"main", "notification-service"}, "refresh lease access denied for this window"},
        {"release_refresh_lease", {{"organizationId", "alborz.localhost"}, {"ownerId", "owner-a"}},
            {"main", "notification-service"}, "refresh lease access denied for this window"},
        {"request_os_screen_share_access", Json::object(), kEveryLabel, ""},
        {"request_os_media_access", Json::object(), kEveryLabel, ""},
        {"check_desktop_update", Json::object(), kEveryLabel, ""},
        {"install_desktop_update", Json::object(), kEveryLabel, ""},
        {"save_download", {{"url", "https://downloads.invalid/a.txt"}, {"fileName", "a.txt"}}, kEveryLabel, ""},
        {"save_text_download", {{"text", "key"}, {"fileName", "a.key"}}, kEveryLabel, ""},
        {"open_downloaded_file", {{"path", "/nonexistent/a.txt"}}, kEveryLabel, ""},
    };
}

struct AccessCase {
    std::string command;
    std::string label;
};

class HostCommandAccess : public testing::TestWithParam<AccessCase> {};

TEST_P(HostCommandAccess, AllowsOrRefusesTheCallerByLabel)
{
    const auto& [command, label] = GetParam();
    // The cases are generated from the same table, so a row is always found. An unmatched command
    // would leave an empty row that allows nobody.
    AccessRow row;
    for (const auto& candidate : accessTable())
        if (candidate.command == command)
            row = candidate;

    braxo::testing_support::DispatchFixture fixture;
    const auto answer = fixture.call(label, command, row.args);

    if (row.allowed.contains(label)) {
        // Past the label check: whatever the body answers, it is not the refusal.
        if (!answer.ok()) {
            EXPECT_NE(answer.error().message, row.refusal);
        }
    } else {
        // Reading the error of a successful answer would be meaningless, so the case ends here if
        // a forbidden label got through.
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error().message, row.refusal);
    }
}

// 16 rows times 6 labels give 96 cases. Only the two names are stored; the test looks the
// arguments up again, which keeps the parameter small.
std::vector<AccessCase> everyCommandTimesEveryLabel()
{
    std::vector<AccessCase> cases;
    for (const auto& row : accessTable())
        for (const auto& label : kLabels)
            cases.push_back({row.command, label});
    return cases;
}

// GoogleTest accepts only letters, digits and underscores in these names, so the dashes in labels
// are replaced: "notification-service" becomes "notification_service". "main" and "Main" stay
// distinct because case is kept.
std::string caseName(const testing::TestParamInfo<AccessCase>& info)
{
    std::string name = info.param.command + "_from_" + info.param.label;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, HostCommandAccess, testing::ValuesIn(everyCommandTimesEveryLabel()), caseName);

// Holds the 16 commands of the access table plus the three session commands. Moving a command to
// another way of running has to be repeated here.
TEST(HostCommandTable, ListsEveryHostCommandOnceWithTheDocumentedWayOfRunning)
{
    const std::map<std::string, braxo::RunsOn> expected = {
        {"read_desktop_state", braxo::RunsOn::Inline},
        {"set_notification_tray_state", braxo::RunsOn::Inline},
        {"list_notification_profiles", braxo::RunsOn::Inline},
        {"read_active_notification_organization", braxo::RunsOn::Inline},
        {"upsert_notification_profile", braxo::RunsOn::Inline},
        {"set_active_notification_organization", braxo::RunsOn::Inline},
        {"delete_notification_profile_for_logout", braxo::RunsOn::AsyncBlocking},
        {"read_notification_session", braxo::RunsOn::AsyncBlocking},
        {"write_notification_session", braxo::RunsOn::AsyncBlocking},
        {"delete_notification_session_for_logout", braxo::RunsOn::AsyncBlocking},
        {"try_acquire_refresh_lease", braxo::RunsOn::Inline},
        {"release_refresh_lease", braxo::RunsOn::Inline},
        {"request_os_screen_share_access", braxo::RunsOn::Async},
        {"request_os_media_access", braxo::RunsOn::Async},
        {"check_desktop_update", braxo::RunsOn::Async},
        {"install_desktop_update", braxo::RunsOn::Async},
        {"save_download", braxo::RunsOn::Async},
        {"save_text_download", braxo::RunsOn::AsyncBlocking},
        {"open_downloaded_file", braxo::RunsOn::Async},
    };
    std::map<std::string, braxo::RunsOn> actual;
    // The check on emplace is what finds duplicates; the map would silently keep the first entry
    // and still compare equal.
    for (const auto& entry : braxo::hostCommandTable())
        EXPECT_TRUE(actual.emplace(std::string(entry.name), entry.runsOn).second) << "listed twice: " << entry.name;
    EXPECT_EQ(actual, expected);
}

// Whether a window may reach a session depends on the organization in the arguments, so the table
// cannot decide by label. The bodies pass the window label to the broker for that. The refusal and
// task failure texts are still fixed in the entry and pinned here.
TEST(HostCommandTable, SessionCommandsLeaveTheCallerRuleToTheirBodies)
{
    for (const auto* name : {"read_notification_session", "write_notification_session", "delete_notification_session_for_logout"}) {
        const auto* entry = braxo::findHostCommand(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->callers, braxo::CallerRule::CheckedByBody) << name;
        EXPECT_EQ(entry->refusal, "credential access denied for this window") << name;
        EXPECT_EQ(entry->taskFailure, "credential broker task failed") << name;
    }
}

}  // namespace
