/*
 * Checks when the poller's thread refreshes the lock state and when it stops. A real authority
 * sits between the poller and a fake detector, whose count of asks shows how many refreshes took
 * place. The tests end the poller either through an explicit quit on the authority or by
 * destroying it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "desktop_state/desktop_state_authority.h"
#include "desktop_state/desktop_state_poller.h"
#include "desktop_state/tests/desktop_state_fakes.h"

namespace {

using namespace std::chrono_literals;
using braxo::DesktopStateAuthority;
using braxo::DesktopStatePoller;
using braxo::LockState;
using braxo::testing_support::FakeLockStateDetector;
using braxo::testing_support::RecordingDesktopSink;

TEST(DesktopStatePoller, RefreshesUntilTheExplicitQuitThenEndsByItself)
{
    auto detector = std::make_shared<FakeLockStateDetector>();
    auto sink = std::make_shared<RecordingDesktopSink>();
    DesktopStateAuthority authority(detector, sink);
    DesktopStatePoller poller(authority, 1ms);

    // Three asks prove that the refresh repeats, which a single one would not.
    ASSERT_TRUE(detector->waitForAsks(3));
    authority.explicitQuitRequested();
    poller.waitUntilEnded();

    // Read only after the poller has ended, since a late refresh could still raise the count.
    const int asksAtEnd = detector->asks();
    authority.refreshLockState();
    EXPECT_EQ(detector->asks(), asksAtEnd + 1) << "only the direct refresh asks once the poller has ended";
}

TEST(DesktopStatePoller, DestroyingItWakesTheThreadInsteadOfWaitingOutThePeriod)
{
    auto detector = std::make_shared<FakeLockStateDetector>();
    DesktopStateAuthority authority(detector, std::make_shared<RecordingDesktopSink>());
    {
        // An hour-long period: the test would hang if the destructor waited for it.
        DesktopStatePoller poller(authority, 1h);
    }
    // No period has passed, so zero asks also shows that construction itself does not refresh.
    EXPECT_EQ(detector->asks(), 0);
}

TEST(DesktopStatePoller, ExplicitQuitBeforeTheFirstWakeMeansNoRefreshAtAll)
{
    auto detector = std::make_shared<FakeLockStateDetector>();
    DesktopStateAuthority authority(detector, std::make_shared<RecordingDesktopSink>());
    authority.explicitQuitRequested();
    DesktopStatePoller poller(authority, 1ms);
    poller.waitUntilEnded();
    EXPECT_EQ(detector->asks(), 0);
}

}  // namespace
