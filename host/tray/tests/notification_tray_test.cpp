#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tray/notification_tray.h"
#include "tray/tests/tray_state_samples.h"

namespace {

using braxo::Error;
using braxo::Json;
using braxo::NotificationTray;
using braxo::Status;
using braxo::TrayIconEvent;
using braxo::TrayMenu;

class RecordingTrayView final : public braxo::TrayView {
public:
    Status show(const TrayMenu& menu, const std::string& tooltip) override
    {
        if (!failWith.empty())
            return Error{failWith};
        shown.push_back({menu, tooltip});
        return braxo::ok();
    }
    std::string failWith;
    std::vector<std::pair<TrayMenu, std::string>> shown;
};

// Everything the tray does outside itself, in order: "focus", "quit", "<window> <event> <payload>".
struct ActionLog final : braxo::HostEventSink {
    void emitTo(const std::string& window, const std::string& event, const Json& payload) override
    {
        if (failEmits)
            throw std::runtime_error("window main does not exist");
        entries.push_back(window + " " + event + " " + payload.dump());
    }
    bool failEmits = false;
    std::vector<std::string> entries;
};

struct TrayFixture {
    std::shared_ptr<RecordingTrayView> view = std::make_shared<RecordingTrayView>();
    std::shared_ptr<ActionLog> log = std::make_shared<ActionLog>();
    NotificationTray tray{view, log,
        {[this] { log->entries.push_back("focus"); }, [this] { log->entries.push_back("quit"); }}};
};

braxo::NotificationTrayState stateOf(const Json& value)
{
    auto state = braxo::notificationTrayStateFromJson(value);
    EXPECT_TRUE(state.ok());
    return state.value();
}

TEST(NotificationTray, ShowsTheInitialMenuWhenCreated)
{
    TrayFixture fixture;
    ASSERT_EQ(fixture.view->shown.size(), 1u);
    EXPECT_EQ(fixture.view->shown[0].first, braxo::initialTrayMenu());
    EXPECT_EQ(fixture.view->shown[0].second, "BraxoDesk");
}

TEST(NotificationTray, RefusedInitialMenuFailsCreationWithTheShellText)
{
    auto view = std::make_shared<RecordingTrayView>();
    view->failWith = "tray icon could not be created";
    try {
        NotificationTray tray(view, nullptr, {});
        FAIL() << "created";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "tray icon could not be created");
    }
}

TEST(NotificationTray, AcceptedStateReplacesMenuAndTooltip)
{
    TrayFixture fixture;
    const Json value = braxo::testing_support::trayStateJson(3, 2);
    ASSERT_TRUE(fixture.tray.setState(stateOf(value)).ok());

    const auto expectedMenu = braxo::buildTrayMenu(stateOf(value));
    ASSERT_EQ(fixture.view->shown.size(), 2u);
    EXPECT_EQ(fixture.view->shown[1].first, expectedMenu);
    EXPECT_EQ(fixture.view->shown[1].second, "BraxoDesk · 6 unread");
    EXPECT_EQ(fixture.tray.menu(), expectedMenu);
    EXPECT_EQ(fixture.tray.tooltip(), "BraxoDesk · 6 unread");
}

TEST(NotificationTray, RejectedStateLeavesThePreviousMenu)
{
    TrayFixture fixture;
    ASSERT_TRUE(fixture.tray.setState(stateOf(braxo::testing_support::trayStateJson(2, 1))).ok());
    const auto before = fixture.tray.menu();

    Json bad = braxo::testing_support::trayStateJson(3, 1);
    bad["totalUnread"] = 2;
    const auto answer = fixture.tray.setState(stateOf(bad));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, "invalid notification tray unread total");
    EXPECT_EQ(fixture.view->shown.size(), 2u);
    EXPECT_EQ(fixture.tray.menu(), before);
    EXPECT_EQ(fixture.tray.tooltip(), "BraxoDesk · 2 unread");
}

TEST(NotificationTray, ShellFailureIsAnsweredWithItsTextAndKeepsThePreviousMenu)
{
    TrayFixture fixture;
    fixture.view->failWith = "menu could not be replaced";
    const auto answer = fixture.tray.setState(stateOf(braxo::testing_support::trayStateJson(1, 3)));
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, "menu could not be replaced");
    EXPECT_EQ(fixture.tray.menu(), braxo::initialTrayMenu());
    EXPECT_EQ(fixture.tray.tooltip(), "BraxoDesk");
}

TEST(NotificationTray, MissingIconIsReportedAfterValidation)
{
    NotificationTray tray(nullptr, nullptr, {});
    Json bad = braxo::testing_support::trayStateJson(1);
    bad["version"] = 3;
    EXPECT_EQ(tray.setState(stateOf(bad)).error().message, "invalid notification tray state");
    EXPECT_EQ(tray.setState(stateOf(braxo::testing_support::trayStateJson(1))).error().message,
        "notification tray is unavailable");
}

struct ChoiceCase {
    std::string id;
    std::vector<std::string> expected;
};

class TrayMenuChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(TrayMenuChoice, DoesWhatTheItemSays)
{
    TrayFixture fixture;
    fixture.tray.menuItemChosen(GetParam().id);
    EXPECT_EQ(fixture.log->entries, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ById, TrayMenuChoice,
    testing::Values(ChoiceCase{"show", {"focus"}},
        ChoiceCase{"quit", {"quit"}},
        ChoiceCase{"logout-all", {"focus", R"(main braxo:notification-tray {"version":1,"type":"logout-all"})"}},
        ChoiceCase{"organization:alborz.example",
            {"focus", R"(main braxo:notification-tray {"version":1,"type":"organization-selected",)"
                      R"("action":{"type":"switch-organization","organizationId":"alborz.example"}})"}},
        ChoiceCase{"organization:",
            {"focus", R"(main braxo:notification-tray {"version":1,"type":"organization-selected",)"
                      R"("action":{"type":"switch-organization","organizationId":""}})"}},
        ChoiceCase{"organization", {}},
        ChoiceCase{"Show", {}},
        ChoiceCase{"", {}}),
    [](const auto& info) {
        std::string name = "Id_" + info.param.id;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name + "_" + std::to_string(info.index);
    });

TEST(NotificationTray, TrayEventDeliveryFailureIsDropped)
{
    TrayFixture fixture;
    fixture.log->failEmits = true;
    EXPECT_NO_THROW(fixture.tray.menuItemChosen("logout-all"));
    EXPECT_EQ(fixture.log->entries, std::vector<std::string>{"focus"});
}

TEST(NotificationTray, OnlyThePrimaryClickOnTheIconFocusesTheMainWindow)
{
    TrayFixture fixture;
    for (const auto event : {TrayIconEvent::SecondaryClick, TrayIconEvent::MiddleClick, TrayIconEvent::DoubleClick,
             TrayIconEvent::Enter, TrayIconEvent::Move, TrayIconEvent::Leave})
        fixture.tray.iconEvent(event);
    EXPECT_TRUE(fixture.log->entries.empty());
    fixture.tray.iconEvent(TrayIconEvent::PrimaryClick);
    EXPECT_EQ(fixture.log->entries, std::vector<std::string>{"focus"});
}

}  // namespace
