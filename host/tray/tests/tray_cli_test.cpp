#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_state/tests/host_cli_process.h"
#include "tray/tests/tray_state_samples.h"

namespace {

using braxo::Json;
using braxo::testing_support::HostCliProcess;
using braxo::testing_support::trayStateJson;

const std::vector<std::string> kUnknownLock = {"--lock-state", "unknown"};
const Json kOkNull = Json{{"ok", nullptr}};

Json trayArgs(const Json& state)
{
    return Json{{"trayState", state}};
}

Json idArgs(const std::string& id)
{
    return Json{{"id", id}};
}

Json errorLine(const std::string& message)
{
    return Json{{"error", message}};
}

Json menuAnswer(const std::string& items, const std::string& tooltip)
{
    return Json{{"ok", Json{{"items", Json::parse(items)}, {"tooltip", tooltip}}}};
}

TEST(HostCliTray, StartsWithShowAndQuit)
{
    HostCliProcess host(kUnknownLock);
    EXPECT_EQ(host.call("main", "__tray_menu").line,
        menuAnswer(R"([{"id":"show","label":"نمایش برنامه"},{"id":"quit","label":"خروج از برنامه"}])", "BraxoDesk"));
    EXPECT_EQ(host.finish(), 0);
}

TEST(HostCliTray, AcceptedStateRebuildsTheMenu)
{
    HostCliProcess host(kUnknownLock);
    EXPECT_EQ(host.call("notification-service", "set_notification_tray_state", trayArgs(trayStateJson(2, 3))).line,
        kOkNull);
    EXPECT_EQ(host.call("main", "__tray_menu").line,
        menuAnswer(R"([{"id":"show","label":"نمایش برنامه"},{"id":"organization:org-0.example","label":"✓ سازمان 0"},)"
                   R"({"id":"organization:org-1.example","label":"سازمان 1"},)"
                   R"({"id":"logout-all","label":"خروج از همه حساب‌ها"},{"id":"quit","label":"خروج از برنامه"}])",
            "BraxoDesk · 6 unread"));
    EXPECT_EQ(host.finish(), 0);
}

struct RefusalCase {
    std::string name;
    std::string window;
    Json state;
    std::string expected;
};

class HostCliTrayRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(HostCliTrayRefusal, AnswersTheMessageAndKeepsTheMenu)
{
    HostCliProcess host(kUnknownLock);
    const Json before = host.call("main", "__tray_menu").line;
    EXPECT_EQ(host.call(GetParam().window, "set_notification_tray_state", trayArgs(GetParam().state)).line,
        errorLine(GetParam().expected));
    EXPECT_EQ(host.call("main", "__tray_menu").line, before);
    EXPECT_EQ(host.finish(), 0);
}

Json withKey(Json state, const std::string& key, const Json& value)
{
    state[key] = value;
    return state;
}

INSTANTIATE_TEST_SUITE_P(Table, HostCliTrayRefusal,
    testing::Values(
        RefusalCase{"FromMain", "main", trayStateJson(1), "notification tray access denied for this window"},
        RefusalCase{"FromToast", "braxo-toast", trayStateJson(1), "notification tray access denied for this window"},
        RefusalCase{"WrongVersion", "notification-service", withKey(trayStateJson(1), "version", 2),
            "invalid notification tray state"},
        RefusalCase{"UnlistedActive", "notification-service", withKey(trayStateJson(2), "activeOrganizationId", "x.example"),
            "invalid notification tray active Organization"},
        RefusalCase{"WrongTotal", "notification-service", withKey(trayStateJson(2, 1), "totalUnread", 1),
            "invalid notification tray unread total"},
        RefusalCase{"IllTyped", "notification-service", withKey(trayStateJson(1), "version", "1"),
            "invalid arguments for command set_notification_tray_state: key trayState: version must be an unsigned "
            "integer of at most 255"}),
    [](const auto& info) { return info.param.name; });

TEST(HostCliTray, OrganizationChoiceFocusesTheMainWindowThenTellsIt)
{
    HostCliProcess host(kUnknownLock);
    const auto answer = host.call("main", "__tray_click", idArgs("organization:x.example"));
    EXPECT_EQ(answer.line, kOkNull);
    const std::vector<Json> expected{
        Json::parse(R"({"event":"braxo:desktop-state","target":"notification-service","payload":)"
                    R"({"focused":true,"minimized":false,"type":"main-window","version":1,"visible":true}})"),
        Json::parse(R"({"event":"braxo:notification-tray","target":"main","payload":{"version":1,)"
                    R"("type":"organization-selected","action":{"type":"switch-organization","organizationId":"x.example"}}})"),
    };
    EXPECT_EQ(answer.eventsBefore, expected);
    EXPECT_EQ(host.finish(), 0);
}

TEST(HostCliTray, LogoutAllIsSentToMainOnly)
{
    HostCliProcess host(kUnknownLock);
    (void)host.call("main", "__main_window", Json{{"visible", true}, {"minimized", false}, {"focused", true}});
    const auto answer = host.call("main", "__tray_click", idArgs("logout-all"));
    EXPECT_EQ(answer.eventsBefore,
        std::vector<Json>{Json::parse(
            R"({"event":"braxo:notification-tray","target":"main","payload":{"version":1,"type":"logout-all"}})")});
    EXPECT_EQ(host.finish(), 0);
}

TEST(HostCliTray, LeftClickFocusesTheHiddenMainWindow)
{
    HostCliProcess host(kUnknownLock);
    const auto answer = host.call("main", "__tray_click", idArgs("left"));
    EXPECT_EQ(answer.eventsBefore,
        std::vector<Json>{Json::parse(R"({"event":"braxo:desktop-state","target":"notification-service","payload":)"
                                      R"({"focused":true,"minimized":false,"type":"main-window","version":1,"visible":true}})")});
    EXPECT_EQ(host.finish(), 0);
}

}  // namespace
