#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tray/notification_tray_state.h"
#include "tray/tests/tray_state_samples.h"

namespace {

using braxo::Json;
using braxo::notificationTrayStateFromJson;
using braxo::validateNotificationTrayState;
using braxo::testing_support::trayRow;
using braxo::testing_support::trayStateJson;

struct StateCase {
    std::string name;
    std::function<void(Json&)> edit;  // applied to a valid three-organization state, 10 unread each
    std::string expected;             // "" when accepted
};

std::string validationOutcome(const Json& value)
{
    auto state = notificationTrayStateFromJson(value);
    if (!state)
        return "shape: " + state.error().message;
    const auto valid = validateNotificationTrayState(*state);
    return valid ? "" : valid.error().message;
}

class TrayStateValidation : public testing::TestWithParam<StateCase> {};

TEST_P(TrayStateValidation, AcceptsOrAnswersTheFirstBrokenRule)
{
    Json state = trayStateJson(3, 10);
    GetParam().edit(state);
    EXPECT_EQ(validationOutcome(state), GetParam().expected);
}

const std::string kState = "invalid notification tray state";
const std::string kActive = "invalid notification tray active Organization";
const std::string kRow = "invalid notification tray Organization";
const std::string kTotal = "invalid notification tray unread total";

Json& row(Json& state, int i) { return state["organizations"][i]; }

std::string persianLetters(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "س";  // two bytes in UTF-8
    return text;
}

INSTANTIATE_TEST_SUITE_P(Table, TrayStateValidation,
    testing::Values(
        StateCase{"ValidStateIsAccepted", [](Json&) {}, ""},
        StateCase{"UnlistedKeysAreIgnored", [](Json& s) { s["extra"] = 1; row(s, 0)["extra"] = true; }, ""},
        StateCase{"AbsentNullableKeysReadAsNull",
            [](Json& s) { s.erase("activeOrganizationId"); row(s, 1).erase("logoUrl"); }, ""},
        StateCase{"NoOrganizationsNeedsZeroTotal",
            [](Json& s) { s = trayStateJson(0); }, ""},
        StateCase{"NoOrganizationsWithUnreadTotal",
            [](Json& s) { s = trayStateJson(0); s["totalUnread"] = 1; }, kTotal},
        StateCase{"VersionTwo", [](Json& s) { s["version"] = 2; }, kState},
        StateCase{"HundredOrganizations", [](Json& s) { s = trayStateJson(100, 1); }, ""},
        StateCase{"HundredAndOneOrganizations", [](Json& s) { s = trayStateJson(101); }, kState},
        StateCase{"VersionCheckedBeforeActive",
            [](Json& s) { s["version"] = 0; s["activeOrganizationId"] = "missing.example"; }, kState},
        StateCase{"ActiveNotListed", [](Json& s) { s["activeOrganizationId"] = "missing.example"; }, kActive},
        StateCase{"ActiveNotAValidId", [](Json& s) { s["activeOrganizationId"] = "Org-0.example"; }, kActive},
        StateCase{"ActiveCheckedBeforeRows",
            [](Json& s) { s["activeOrganizationId"] = "missing.example"; row(s, 2)["unreadCount"] = 10001; }, kActive},
        StateCase{"RowWithInvalidId",
            [](Json& s) { row(s, 1)["organizationId"] = "-bad.example"; }, kRow},
        StateCase{"RowWithBlankName", [](Json& s) { row(s, 1)["organizationName"] = " \t "; }, kRow},
        StateCase{"RowWithNoBreakSpaceName", [](Json& s) { row(s, 1)["organizationName"] = "\u00a0\u3000"; }, kRow},
        StateCase{"NameOf80PersianLettersIs160Bytes",
            [](Json& s) { row(s, 1)["organizationName"] = persianLetters(80); }, ""},
        StateCase{"NameOf100PersianLettersIs200Bytes",
            [](Json& s) { row(s, 1)["organizationName"] = persianLetters(100); }, kRow},
        StateCase{"NameLengthCountsTheBlanksAroundIt",
            [](Json& s) { row(s, 1)["organizationName"] = " " + persianLetters(80); }, kRow},
        StateCase{"RowUnreadAtTheLimit",
            [](Json& s) { row(s, 1)["unreadCount"] = 10000; s["totalUnread"] = 10020; }, ""},
        StateCase{"RowUnreadAboveTheLimit",
            [](Json& s) { row(s, 1)["unreadCount"] = 10001; s["totalUnread"] = 10021; }, kRow},
        StateCase{"ThreeRowsOf40000Unread",
            [](Json& s) {
                for (int i = 0; i < 3; ++i)
                    row(s, i)["unreadCount"] = 40000;
                s["totalUnread"] = 100000;
            },
            kRow},
        StateCase{"TenRowsOf10000NeedTheCappedTotal", [](Json& s) { s = trayStateJson(10, 10000); }, ""},
        StateCase{"ElevenRowsOf10000AreCappedAt100000", [](Json& s) { s = trayStateJson(11, 10000); }, ""},
        StateCase{"UncappedTotalIsRefused",
            [](Json& s) { s = trayStateJson(11, 10000); s["totalUnread"] = 110000; }, kTotal},
        StateCase{"WrongTotal", [](Json& s) { s["totalUnread"] = 29; }, kTotal},
        StateCase{"OtherActionType", [](Json& s) { row(s, 2)["action"]["type"] = "open"; }, kRow},
        StateCase{"ActionOrganizationIsNotChecked", [](Json& s) { row(s, 2)["action"]["organizationId"] = "NOT VALID"; }, ""},
        StateCase{"PlainHttpLogo", [](Json& s) { row(s, 0)["logoUrl"] = "http://cdn.example/logo.png"; }, kRow},
        StateCase{"HttpsLogo", [](Json& s) { row(s, 0)["logoUrl"] = "https://cdn.example/logo.png"; }, ""},
        StateCase{"LogoOfTheSchemeAlone", [](Json& s) { row(s, 0)["logoUrl"] = "https://"; }, ""},
        StateCase{"LogoOf2048Bytes", [](Json& s) { row(s, 0)["logoUrl"] = "https://" + std::string(2040, 'a'); }, ""},
        StateCase{"LogoOf2049Bytes", [](Json& s) { row(s, 0)["logoUrl"] = "https://" + std::string(2041, 'a'); }, kRow},
        StateCase{"FirstBrokenRowDecidesBeforeTheTotal",
            [](Json& s) { row(s, 2)["organizationName"] = ""; s["totalUnread"] = 5; }, kRow},
        StateCase{"VersionAbove255IsAShapeError",
            [](Json& s) { s["version"] = 256; }, "shape: version must be an unsigned integer of at most 255"},
        StateCase{"NegativeUnreadIsAShapeError",
            [](Json& s) { row(s, 1)["unreadCount"] = -1; },
            "shape: organizations[1].unreadCount must be an unsigned integer of at most 4294967295"},
        StateCase{"UnknownConnectionStateIsAShapeError",
            [](Json& s) { row(s, 0)["connectionState"] = "online"; },
            "shape: organizations[0].connectionState must be one of disconnected, connecting, retrying, connected, "
            "login-required"},
        StateCase{"MissingActionIsAShapeError",
            [](Json& s) { row(s, 2).erase("action"); }, "shape: organizations[2].action is missing"},
        StateCase{"MissingActionOrganizationIsAShapeError",
            [](Json& s) { row(s, 2)["action"].erase("organizationId"); },
            "shape: organizations[2].action.organizationId is missing"},
        StateCase{"NumericNameIsAShapeError",
            [](Json& s) { row(s, 0)["organizationName"] = 7; }, "shape: organizations[0].organizationName must be a string"},
        StateCase{"OrganizationsNotAnArray",
            [](Json& s) { s["organizations"] = Json::object(); }, "shape: organizations must be an array"},
        StateCase{"FractionalTotalIsAShapeError",
            [](Json& s) { s["totalUnread"] = 30.0; }, "shape: totalUnread must be an unsigned integer of at most 4294967295"}),
    [](const auto& info) { return info.param.name; });

TEST(TrayStateReading, KeepsEveryFieldOfARow)
{
    Json value = trayStateJson(0);
    Json row = trayRow("alborz.example", "البرز", 4);
    row["logoUrl"] = "https://cdn.example/a.png";
    row["connectionState"] = "login-required";
    value["organizations"].push_back(row);
    value["totalUnread"] = 4;

    const auto state = notificationTrayStateFromJson(value);
    ASSERT_TRUE(state.ok()) << state.error().message;
    ASSERT_EQ(state->organizations.size(), 1u);
    const auto& read = state->organizations[0];
    EXPECT_EQ(read.organizationId, "alborz.example");
    EXPECT_EQ(read.organizationName, "البرز");
    EXPECT_EQ(read.logoUrl, "https://cdn.example/a.png");
    EXPECT_EQ(read.unreadCount, 4u);
    EXPECT_EQ(read.connectionState, braxo::TrayConnectionState::LoginRequired);
    EXPECT_EQ(read.action.type, "switch-organization");
    EXPECT_EQ(state->activeOrganizationId, std::nullopt);
}

}  // namespace
