/*
 * Pins the exact JSON text of each desktop-state change and of the full state snapshot, and the
 * mapping between lock states and their names. The JSON checks compare dumped strings, so key
 * order, spelling, boolean values and the version number all count. Changes go through one
 * parameterised test, while the snapshot and the names have plain tests of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "desktop_state/desktop_state_json.h"

namespace {

using namespace braxo;

// The name becomes the suffix of the generated test name, so it must be unique and hold only
// letters, digits or underscores.
struct PayloadCase {
    std::string name;
    DesktopStateChange change;
    std::string expected;
};

class DesktopStatePayload : public testing::TestWithParam<PayloadCase> {};

TEST_P(DesktopStatePayload, CarriesExactlyTheListedKeysInSortedOrder)
{
    EXPECT_EQ(desktopStatePayload(GetParam().change).dump(), GetParam().expected);
}

// The main-window flags are positional: {true, false, true} comes out as visible true, minimized
// false, focused true, though the payload prints them in sorted key order.
INSTANTIATE_TEST_SUITE_P(EveryChange, DesktopStatePayload,
    testing::Values(
        PayloadCase{"MainWindow", MainWindowChanged{{true, false, true}},
            R"({"focused":true,"minimized":false,"type":"main-window","version":1,"visible":true})"},
        PayloadCase{"Locked", LockStateChanged{LockState::Locked}, R"({"state":"locked","type":"lock-state","version":1})"},
        PayloadCase{"Unlocked", LockStateChanged{LockState::Unlocked}, R"({"state":"unlocked","type":"lock-state","version":1})"},
        PayloadCase{"Unknown", LockStateChanged{LockState::Unknown}, R"({"state":"unknown","type":"lock-state","version":1})"},
        PayloadCase{"Active", PowerStateChanged{PowerState::Active}, R"({"state":"active","type":"power-state","version":1})"},
        PayloadCase{"Suspended", PowerStateChanged{PowerState::Suspended},
            R"({"state":"suspended","type":"power-state","version":1})"},
        PayloadCase{"ExplicitQuit", ExplicitQuitChanged{}, R"({"type":"explicit-quit","version":1})"}),
    [](const auto& info) { return info.param.name; });

TEST(DesktopStateResponse, ListsItsKeysInTheDocumentedOrder)
{
    // Visible and minimized are both true here, so the two flags are independent in the snapshot.
    const DesktopStateSnapshot snapshot{MainWindowFlags{true, true, false}, PowerState::Active, true, LockState::Locked};
    EXPECT_EQ(desktopStateResponse(snapshot).dump(),
        R"({"lockState":"locked","mainWindow":{"visible":true,"minimized":true,"focused":false},)"
        R"("powerState":"active","explicitQuit":true})");
}

TEST(LockStateName, RoundTripsEveryStateAndRejectsOtherSpellings)
{
    for (const auto state : {LockState::Unknown, LockState::Locked, LockState::Unlocked})
        EXPECT_EQ(lockStateFromName(lockStateName(state)), state);
    // Matching is case-sensitive: "locked" is a valid name, "Locked" gives nullopt.
    EXPECT_EQ(lockStateFromName("Locked"), std::nullopt);
    EXPECT_EQ(lockStateFromName(""), std::nullopt);
}

}  // namespace
