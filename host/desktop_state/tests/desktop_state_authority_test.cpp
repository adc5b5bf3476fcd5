/*
 * Checks which changes the authority emits, in what order, and that neither the sink nor the
 * detector is called under its lock. A table of step sequences runs against a fresh fixture, and
 * the recorded payloads are compared as text. Further tests hook into the fakes to read the
 * authority from inside a callback, or call it from several threads at once. The last one leaves
 * the refresh to the poller.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop_state/desktop_state_authority.h"
#include "desktop_state/tests/desktop_state_fakes.h"

namespace {

using braxo::DesktopStateAuthority;
using braxo::DesktopStateSnapshot;
using braxo::LockState;
using braxo::MainWindowFlags;
using braxo::PowerState;
using braxo::testing_support::FakeLockStateDetector;
using braxo::testing_support::RecordingDesktopSink;

// The detector and sink are declared before the authority because its initializer uses them. They
// stay reachable here so that a test can set the fake's answer and read what was emitted.
struct AuthorityFixture {
    std::shared_ptr<FakeLockStateDetector> detector = std::make_shared<FakeLockStateDetector>();
    std::shared_ptr<RecordingDesktopSink> sink = std::make_shared<RecordingDesktopSink>();
    DesktopStateAuthority authority{detector, sink};

    void lockAndRefresh(LockState state)
    {
        // Setting the detector alone changes nothing in the authority; the refresh is what carries
        // the value into the record.
        detector->set(state);
        authority.refreshLockState();
    }
};

// The expected texts must match the serialized payload character for character, so their keys are
// in sorted order and there are no spaces.
const std::string kLocked = R"({"state":"locked","type":"lock-state","version":1})";
const std::string kUnlocked = R"({"state":"unlocked","type":"lock-state","version":1})";
const std::string kUnknown = R"({"state":"unknown","type":"lock-state","version":1})";
const std::string kShownFocused = R"({"focused":true,"minimized":false,"type":"main-window","version":1,"visible":true})";
const std::string kHidden = R"({"focused":false,"minimized":false,"type":"main-window","version":1,"visible":false})";
const std::string kShownMinimized = R"({"focused":false,"minimized":true,"type":"main-window","version":1,"visible":true})";
const std::string kSuspended = R"({"state":"suspended","type":"power-state","version":1})";
const std::string kActive = R"({"state":"active","type":"power-state","version":1})";
const std::string kExplicitQuit = R"({"type":"explicit-quit","version":1})";

// One table row: the steps to run on a new fixture and the full list of payloads they must
// produce, in order. An empty list means that nothing may be emitted.
struct ChangeCase {
    std::string name;
    std::function<void(AuthorityFixture&)> steps;
    std::vector<std::string> expectedPayloads;
};

class DesktopStateChanges : public testing::TestWithParam<ChangeCase> {};

TEST_P(DesktopStateChanges, EmitOnceForEachActualChange)
{
    // Built anew for each row, so every sequence starts from an unknown lock, active power, hidden
    // window and no quit.
    AuthorityFixture fixture;
    GetParam().steps(fixture);
    EXPECT_EQ(fixture.sink->payloads(), GetParam().expectedPayloads);
}

INSTANTIATE_TEST_SUITE_P(Table, DesktopStateChanges,
    testing::Values(
        ChangeCase{"UnknownLockAtStartEmitsNothing", [](auto& f) { f.lockAndRefresh(LockState::Unknown); }, {}},
        ChangeCase{"StayingLockedEmitsOnce",
            [](auto& f) {
                // The first refresh goes from Unknown to Locked and emits; the next two find
                // Locked already stored and return early.
                f.lockAndRefresh(LockState::Locked);
                f.lockAndRefresh(LockState::Locked);
                f.lockAndRefresh(LockState::Locked);
            },
            {kLocked}},
        ChangeCase{"LockThenUnlock",
            [](auto& f) {
                f.lockAndRefresh(LockState::Locked);
                f.lockAndRefresh(LockState::Unlocked);
            },
            {kLocked, kUnlocked}},
        ChangeCase{"DetectorFailureIsReportedAsUnknown",
            [](auto& f) {
                // Unknown is the start-up value, so the record must first move to Unlocked for the
                // return to Unknown to count as a change.
                f.lockAndRefresh(LockState::Unlocked);
                f.lockAndRefresh(LockState::Unknown);
            },
            {kUnlocked, kUnknown}},
        ChangeCase{"ClosingTheShownWindow",
            [](auto& f) {
                // The flags are in the order visible, minimized, focused. Two of them change in
                // the second call, yet it yields a single payload.
                f.authority.updateMainWindow({true, false, true});
                f.authority.updateMainWindow({false, false, false});
            },
            {kShownFocused, kHidden}},
        ChangeCase{"FocusingTheFocusedVisibleWindowEmitsNothingMore",
            [](auto& f) {
                f.authority.updateMainWindow({true, false, true});
                f.authority.updateMainWindow({true, false, true});
            },
            {kShownFocused}},
        ChangeCase{"OneFlagChangedCarriesAllThree",
            [](auto& f) { f.authority.updateMainWindow({true, true, false}); }, {kShownMinimized}},
        ChangeCase{"InitialWindowFlagsEmitNothing", [](auto& f) { f.authority.updateMainWindow({}); }, {}},
        ChangeCase{"ActivePowerAtStartEmitsNothing", [](auto& f) { f.authority.updatePower(PowerState::Active); }, {}},
        ChangeCase{"SuspendThenResume",
            [](auto& f) {
                // Three calls give two payloads: Active to Suspended, a repeat that is dropped,
                // then Suspended to Active.
                f.authority.updatePower(PowerState::Suspended);
                f.authority.updatePower(PowerState::Suspended);
                f.authority.updatePower(PowerState::Active);
            },
            {kSuspended, kActive}},
        ChangeCase{"ExplicitQuitEmitsOnlyTheFirstTime",
            [](auto& f) {
                // The return value stays true on the repeat, although only the first call changes
                // the flag and emits.
                EXPECT_TRUE(f.authority.explicitQuitRequested());
                EXPECT_TRUE(f.authority.explicitQuitRequested());
            },
            {kExplicitQuit}}),
    [](const auto& info) { return info.param.name; });

TEST(DesktopStateAuthority, SnapshotHoldsTheLastStoredValues)
{
    AuthorityFixture fixture;
    // Pins the start-up values before any update has run.
    EXPECT_EQ(fixture.authority.snapshot(), DesktopStateSnapshot{});
    fixture.lockAndRefresh(LockState::Locked);
    fixture.authority.updateMainWindow({true, false, true});
    fixture.authority.updatePower(PowerState::Suspended);
    fixture.authority.explicitQuitRequested();

    // Aggregate initialization follows the member order of the snapshot: window, power, quit,
    // lock. Reordering the members would break this line.
    const DesktopStateSnapshot expected{MainWindowFlags{true, false, true}, PowerState::Suspended, true, LockState::Locked};
    EXPECT_EQ(fixture.authority.snapshot(), expected);
}

TEST(DesktopStateAuthority, SinkRunsAfterTheLockIsReleasedAndSeesTheNewValue)
{
    AuthorityFixture fixture;
    std::vector<LockState> seenInsideEmit;
    // With the lock still held, this read would deadlock.
    fixture.sink->onEmit = [&](const auto&) { seenInsideEmit.push_back(fixture.authority.snapshot().lockState); };
    // The hook reads the record during the emit and must find Locked, which shows that the store
    // comes before the notification.
    fixture.lockAndRefresh(LockState::Locked);
    EXPECT_EQ(seenInsideEmit, std::vector<LockState>{LockState::Locked});
}

TEST(DesktopStateAuthority, DetectorIsAskedBeforeTheLockIsTaken)
{
    AuthorityFixture fixture;
    int readsInsideAsk = 0;
    // snapshot() takes the authority's mutex, so asking the detector with that mutex held would
    // hang here instead of reaching the counter.
    fixture.detector->onAsk = [&] {
        (void)fixture.authority.snapshot();
        ++readsInsideAsk;
    };
    fixture.lockAndRefresh(LockState::Locked);
    EXPECT_EQ(readsInsideAsk, 1);
}

TEST(DesktopStateAuthority, ConcurrentExplicitQuitsEmitOneEvent)
{
    AuthorityFixture fixture;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            // Eight threads make 1600 requests in total. Comparing and writing under one lock lets
            // exactly one of them see false and emit; checking outside the lock could let several
            // through.
            for (int j = 0; j < 200; ++j)
                (void)fixture.authority.explicitQuitRequested();
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(fixture.sink->payloads(), std::vector<std::string>{kExplicitQuit});
}

TEST(DesktopStateAuthority, ConcurrentRefreshesOfOneLockStateEmitOneEvent)
{
    AuthorityFixture fixture;
    // Set before the threads start, so all of them carry the same answer and only the first store
    // differs from Unknown.
    fixture.detector->set(LockState::Locked);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 200; ++j)
                fixture.authority.refreshLockState();
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(fixture.sink->payloads(), std::vector<std::string>{kLocked});
}

TEST(DesktopStateAuthority, PollingReportsALockWithoutBeingAsked)
{
    AuthorityFixture fixture;
    fixture.detector->set(LockState::Locked);
    // The test makes no refresh itself, so the payload has to come from the poller thread. The 1
    // ms period keeps the wait short.
    fixture.authority.startPolling(std::chrono::milliseconds(1));
    // Must be an ASSERT, since front() on an empty list would be undefined behaviour.
    ASSERT_TRUE(fixture.sink->waitForPayloads(1));
    EXPECT_EQ(fixture.sink->payloads().front(), kLocked);
}

}  // namespace
