/*
 * Drives the host as a separate process and checks the events and answers that its desktop state
 * commands produce. A call returns the answer line together with the events that came before it,
 * so most tests can tie an event to its command. Lock changes are instead checked over the whole
 * run, because the poller may report them too. Each test ends the host with finish() and expects
 * exit code 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_state/tests/host_cli_process.h"

namespace {

using braxo::Json;
using braxo::testing_support::HostCliProcess;

// Wraps a payload in the event name and target window, so a comparison also proves that the event
// went to the notification service.
Json desktopEvent(const std::string& payload)
{
    return Json{{"event", "braxo:desktop-state"}, {"target", "notification-service"}, {"payload", Json::parse(payload)}};
}

Json lockArgs(const char* state)
{
    return Json{{"state", state}};
}

Json errorLine(const std::string& message)
{
    return Json{{"error", message}};
}

const Json kOkNull = Json{{"ok", nullptr}};
// Differs from the start-up flags in visible and focused, so the first use is a real change.
const Json kFlags = Json{{"visible", true}, {"minimized", false}, {"focused", true}};

// Every host here is started with a stand-in lock detector so the machine's own screen lock
// cannot add events.
const std::vector<std::string> kUnknownLock = {"--lock-state", "unknown"};

TEST(HostCliDesktopState, MainWindowFlagsReachTheServiceWindowOncePerChange)
{
    HostCliProcess host(kUnknownLock);
    const auto first = host.call("main", "__main_window", kFlags);
    EXPECT_EQ(first.line, kOkNull);
    EXPECT_EQ(first.eventsBefore,
        std::vector<Json>{desktopEvent(R"({"focused":true,"minimized":false,"type":"main-window","version":1,"visible":true})")});

    // The same flags again: the command still succeeds, but the stored value is equal and no event
    // precedes the answer.
    const auto repeated = host.call("main", "__main_window", kFlags);
    EXPECT_EQ(repeated.line, kOkNull);
    EXPECT_TRUE(repeated.eventsBefore.empty());
    EXPECT_EQ(host.finish(), 0);
}

TEST(HostCliDesktopState, CloseHidesAndResumeRepublishes)
{
    HostCliProcess host(kUnknownLock);
    (void)host.call("main", "__main_window", kFlags);
    // Closing clears the focused flag along with visible, and both arrive in one event.
    const auto closed = host.call("main", "__close_main_window");
    EXPECT_EQ(closed.eventsBefore,
        std::vector<Json>{desktopEvent(R"({"focused":false,"minimized":false,"type":"main-window","version":1,"visible":false})")});
    // Resuming changes nothing: power is already active and the hidden window stays hidden.
    EXPECT_TRUE(host.call("main", "__resume").eventsBefore.empty());
    // Starting from the hidden window, focusing sets visible and focused together, again as one
    // event.
    const auto focused = host.call("main", "__focus_main_window");
    EXPECT_EQ(focused.eventsBefore,
        std::vector<Json>{desktopEvent(R"({"focused":true,"minimized":false,"type":"main-window","version":1,"visible":true})")});
    EXPECT_EQ(host.finish(), 0);
}

// A window label and the complete line the host must answer to it, be it an error or the record.
struct ReadCase {
    std::string window;
    Json expected;
};

class HostCliReadDesktopState : public testing::TestWithParam<ReadCase> {};

TEST_P(HostCliReadDesktopState, AnswersTheServiceWindowOnly)
{
    // Started as locked rather than unknown, so the answer shows the detector's state and not
    // merely the start-up value of the record.
    HostCliProcess host({"--lock-state", "locked"});
    EXPECT_EQ(host.call(GetParam().window, "read_desktop_state").line, GetParam().expected);
    EXPECT_EQ(host.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(ByWindow, HostCliReadDesktopState,
    testing::Values(ReadCase{"main", errorLine("desktop state access denied for this window")},
        ReadCase{"braxo-toast", errorLine("desktop state access denied for this window")},
        ReadCase{"notification-service",
            Json::parse(R"({"ok":{"lockState":"locked","mainWindow":{"visible":false,"minimized":false,"focused":false},)"
                        R"("powerState":"active","explicitQuit":false}})")}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in a parameter name, so
        // "braxo-toast" becomes "braxo_toast".
        std::string name = info.param.window;
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

TEST(HostCliDesktopState, LockChangesAreEmittedOnceEach)
{
    HostCliProcess host({"--lock-state", "unlocked"});
    EXPECT_EQ(host.call("x", "__set_lock_state", lockArgs("locked")).line, kOkNull);
    // Locked is already stored, so this call succeeds without adding an event to the list checked
    // below.
    EXPECT_EQ(host.call("x", "__set_lock_state", lockArgs("locked")).line, kOkNull);
    EXPECT_EQ(host.call("x", "__set_lock_state", lockArgs("unlocked")).line, kOkNull);
    // A name that is not a lock state is answered with an error and must leave no event behind.
    EXPECT_EQ(host.call("x", "__set_lock_state", lockArgs("sleeping")).line,
        errorLine("__set_lock_state needs state unknown, locked or unlocked"));
    // The events are compared for the whole run, not per call, as the poller may deliver one
    // outside the call that caused it.
    EXPECT_EQ(host.finish(), 0);
    // The first "unlocked" is the refresh at set-up; the poller may report a change instead of
    // the command, but never in addition to it.
    EXPECT_EQ(host.events(), (std::vector<Json>{desktopEvent(R"({"state":"unlocked","type":"lock-state","version":1})"),
                                 desktopEvent(R"({"state":"locked","type":"lock-state","version":1})"),
                                 desktopEvent(R"({"state":"unlocked","type":"lock-state","version":1})")}));
}

// An unknown lock equals the start-up value and emits nothing, which leaves the quit as the sole
// event.
TEST(HostCliDesktopState, TrayQuitTellsTheServiceWindowThenExitsWithZero)
{
    HostCliProcess host(kUnknownLock);
    (void)host.call("x", "__tray_click", {{"id", "quit"}});
    EXPECT_EQ(host.finish(), 0);
    // Stops the test here when there are no events, because back() needs at least one.
    ASSERT_FALSE(host.events().empty());
    EXPECT_EQ(host.events().back(), desktopEvent(R"({"type":"explicit-quit","version":1})"));
    EXPECT_EQ(host.events().size(), 1u);
}

}  // namespace
