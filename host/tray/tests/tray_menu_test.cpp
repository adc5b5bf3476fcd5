/*
 * Checks the tray menu and tooltip as plain strings, so a failing case prints a readable list.
 * Each table case sends sample JSON through the state parser and the menu builder, then flattens
 * the result to one string per entry. Whole lists are compared, so order and separators count as
 * much as labels. The starting menu and the tooltip have tests of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tray/tests/tray_state_samples.h"
#include "tray/tray_menu.h"

namespace {

using braxo::Json;
using braxo::TrayMenu;

// The menu as one line per entry: "id|label", "---" for a separator.
std::vector<std::string> lines(const TrayMenu& menu)
{
    std::vector<std::string> out;
    for (const auto& entry : menu)
        out.push_back(entry.separator ? "---" : entry.id + "|" + entry.label);
    return out;
}

// The value must be one the parser accepts, since value() is read without a further check.
braxo::NotificationTrayState stateOf(const Json& value)
{
    auto state = braxo::notificationTrayStateFromJson(value);
    EXPECT_TRUE(state.ok());
    return state.value();
}

const std::string kShow = "show|نمایش برنامه";
const std::string kLogoutAll = "logout-all|خروج از همه حساب‌ها";
const std::string kQuit = "quit|خروج از برنامه";

struct MenuCase {
    std::string name;
    Json state;
    std::vector<std::string> expected;
};

class TrayMenuBuilding : public testing::TestWithParam<MenuCase> {};

TEST_P(TrayMenuBuilding, ListsTheItemsInOrder)
{
    EXPECT_EQ(lines(braxo::buildTrayMenu(stateOf(GetParam().state))), GetParam().expected);
}

// Works on its own copy of the state; passing nullptr stores a JSON null, meaning that no
// organization is active.
Json withActive(Json state, const Json& active)
{
    state["activeOrganizationId"] = active;
    return state;
}

// The cases cover both thresholds: logout-all appears from one organization on, the organization
// items from two on. GoogleTest builds test names from the case names, so these must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Table, TrayMenuBuilding,
    testing::Values(
        MenuCase{"NoOrganizations", braxo::testing_support::trayStateJson(0), {kShow, "---", kQuit}},
        MenuCase{"OneOrganizationHasNoOrganizationItem", braxo::testing_support::trayStateJson(1),
            {kShow, "---", kLogoutAll, "---", kQuit}},
        MenuCase{"ThreeOrganizationsTheFirstActive", braxo::testing_support::trayStateJson(3),
            {kShow, "---", "organization:org-0.example|✓ سازمان 0", "organization:org-1.example|سازمان 1",
                "organization:org-2.example|سازمان 2", "---", kLogoutAll, "---", kQuit}},
        MenuCase{"TwoOrganizationsNoneActive", withActive(braxo::testing_support::trayStateJson(2), nullptr),
            {kShow, "---", "organization:org-0.example|سازمان 0", "organization:org-1.example|سازمان 1", "---", kLogoutAll,
                "---", kQuit}}),
    [](const auto& info) { return info.param.name; });

TEST(TrayMenu, StartsWithShowAndQuit)
{
    EXPECT_EQ(lines(braxo::initialTrayMenu()), (std::vector<std::string>{kShow, "---", kQuit}));
}

// The number is written without digit grouping, even at 100000.
TEST(TrayTooltip, NamesTheUnreadTotalOnlyWhenThereIsOne)
{
    EXPECT_EQ(braxo::trayTooltip(0), "BraxoDesk");
    EXPECT_EQ(braxo::trayTooltip(7), "BraxoDesk · 7 unread");
    EXPECT_EQ(braxo::trayTooltip(100000), "BraxoDesk · 100000 unread");
}

}  // namespace
