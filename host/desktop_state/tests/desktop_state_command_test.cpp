/*
 * Sends read_desktop_state through the command dispatcher to an authority built on fakes. The
 * detector's answer is changed without telling the authority, so the reply is right only if the
 * record is refreshed first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/tests/dispatch_test_support.h"
#include "desktop_state/desktop_state_authority.h"
#include "desktop_state/tests/desktop_state_fakes.h"

namespace {

using braxo::Json;
using braxo::LockState;
using braxo::testing_support::FakeLockStateDetector;
using braxo::testing_support::RecordingDesktopSink;

TEST(ReadDesktopStateCommand, RefreshesTheLockStateBeforeAnswering)
{
    auto detector = std::make_shared<FakeLockStateDetector>();
    auto sink = std::make_shared<RecordingDesktopSink>();
    braxo::HostServices services;
    services.desktopState = std::make_shared<braxo::DesktopStateAuthority>(detector, sink);
    braxo::testing_support::DispatchFixture fixture(services);

    // The record still holds Unknown at this point; only the detector knows of the lock.
    detector->set(LockState::Locked);  // the screen locked after the last poll
    const auto answer = fixture.call("notification-service", "read_desktop_state", Json::object());

    ASSERT_TRUE(answer.ok()) << answer.error().message;
    // Comparing the dumped text checks the order of the keys as well as their values.
    EXPECT_EQ(answer.value().dump(), R"({"lockState":"locked","mainWindow":{"visible":false,"minimized":false,"focused":false},)"
                                     R"("powerState":"active","explicitQuit":false})");
    // The refresh made for the read is an ordinary change, so the sink hears of it once.
    EXPECT_EQ(sink->payloads(), std::vector<std::string>{R"({"state":"locked","type":"lock-state","version":1})"});
}

}  // namespace
