/*
 * Checks which window may run which built-in shell command, on which target window and with which
 * events. Expectations are written out by hand as sets and small rule functions, then compared
 * with what the dispatcher answers for whole grids of callers, targets and commands. Every
 * dispatching test builds its own DispatchFixture, whose recording shell starts empty. The number
 * of recorded calls therefore shows that refused commands never got as far as the shell, which the
 * error text alone would not prove.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/capability_sets.h"
#include "commands/tests/dispatch_test_support.h"

namespace {

using braxo::Json;

// Held separately from the production set on purpose: a command added to or removed from the
// notification-service set must be changed here too, or the exact comparison further down fails.
const std::set<std::string> kServiceSet = {
    "event.emit", "event.emit_to", "event.listen", "event.unlisten",
    "notification.notify", "notification.show", "notification.batch", "notification.cancel",
    "notification.cancel_all", "notification.is_permission_granted", "notification.request_permission",
    "notification.permission_state", "notification.create_channel", "notification.delete_channel",
    "notification.list_channels", "notification.get_active", "notification.remove_active",
    "notification.get_pending", "notification.register_action_types", "notification.register_listener",
    "webview.create_webview_window", "window.list_windows", "window.show", "window.set_focus", "window.unminimize",
};

// Has window.hide and window.show but no window.close; the toast is closed by
// notification-service, as the target rules below expect.
const std::set<std::string> kToastSet = {
    "event.emit", "event.emit_to", "event.listen", "event.unlisten",
    "window.current_monitor", "window.scale_factor", "window.hide", "window.show", "window.set_size",
    "window.set_position", "window.set_always_on_top",
};

// Expected answer when a window acts on itself or names no target. Labels are compared exactly, so
// "Main" and the empty label fall through to the final refusal.
bool expectedPermitted(const std::string& label, const std::string& command)
{
    // Tested before the labels because main and braxo-call-pip are otherwise allowed every
    // built-in, and this one must be refused to them as well.
    if (command == "window.close")
        return false;  // only ever on a window the caller's set names as a target
    if (label == "main" || label == "braxo-call-pip")
        return true;
    if (label == "notification-service")
        return kServiceSet.contains(command);
    if (label == "braxo-toast")
        return kToastSet.contains(command);
    return false;
}

// Walks six labels against every built-in with empty arguments, so each command applies to the
// caller itself. "Main" and "" are there to show that a near miss or a missing label gets no
// rights at all.
TEST(ShellCapabilitySets, EveryBuiltInFromEveryWindowIsRunOrRefused)
{
    const std::vector<std::string> labels = {"main", "notification-service", "braxo-call-pip", "braxo-toast", "", "Main"};
    braxo::testing_support::DispatchFixture fixture;
    std::size_t expectedRuns = 0;
    for (const auto& label : labels) {
        for (const auto command : braxo::allShellCommands()) {
            const std::string name = "shell:" + std::string(command);
            const auto answer = fixture.call(label, name, Json::object());
            if (expectedPermitted(label, std::string(command))) {
                ++expectedRuns;
                EXPECT_TRUE(answer.ok()) << name << " from " << label;
            } else {
                ASSERT_FALSE(answer.ok()) << name << " from " << label;
                EXPECT_EQ(answer.error().message, name + " not allowed for window " + label);
            }
        }
    }
    // An equal count means that each permitted command reached the shell once and that no refused
    // one did.
    EXPECT_EQ(fixture.shell->calls().size(), expectedRuns);
}

// Every window against every window as the target of a window command: a window acts on itself
// within its set, on another only where its set names that target.
TEST(ShellCapabilitySets, WindowCommandsReachOnlyTheTargetsTheCallersSetNames)
{
    const std::vector<std::string> labels = {"main", "notification-service", "braxo-call-pip", "braxo-toast"};
    const std::set<std::string> pipOnMain = {"window.show", "window.unminimize", "window.set_focus"};
    // Recognizes commands that only read window state, by name pattern. The "_position" and
    // "_size" endings also match window.set_position and window.set_size, so the rule below takes
    // those two out again.
    const auto getter = [](const std::string& command) {
        return command.starts_with("window.is_") || command == "window.title" || command == "window.scale_factor"
            || command.ends_with("_position") || command.ends_with("_size") || command == "window.current_monitor"
            || command == "window.theme" || command == "window.activity_name" || command == "window.scene_identifier";
    };
    // Rules are tried in order. Acting on itself, or reading any window, needs only the caller's
    // own set: the toast may read window.scale_factor of main, but not window.title, which its set
    // lacks. Changing another window is allowed for three caller and target pairs and refused for
    // the rest.
    const auto expected = [&](const std::string& caller, const std::string& command, const std::string& target) {
        if (caller == target || (getter(command) && command != "window.set_size" && command != "window.set_position"))
            return expectedPermitted(caller, command);
        if (caller == "main" && target == "braxo-call-pip")
            return command != "window.close";
        if (caller == "braxo-call-pip" && target == "main")
            return pipOnMain.contains(command);
        // These rights exist only towards the toast: neither window.hide nor window.close is in
        // kServiceSet, so the service window can hide or close the toast but not itself.
        if (caller == "notification-service" && target == "braxo-toast")
            return command == "window.hide" || command == "window.close";
        return false;
    };
    braxo::testing_support::DispatchFixture fixture;
    std::size_t runs = 0;
    for (const auto& caller : labels) {
        for (const auto& target : labels) {
            for (const auto command : braxo::allShellCommands()) {
                // Commands that take no target are left out, since the label argument would not
                // select a window for them.
                if (!braxo::shellCommandTakesTarget(command))
                    continue;
                const std::string name = "shell:" + std::string(command);
                const auto answer = fixture.call(caller, name, {{"label", target}});
                if (expected(caller, std::string(command), target)) {
                    ++runs;
                    EXPECT_TRUE(answer.ok()) << name << " from " << caller << " on " << target;
                } else if (caller == target) {
                    // Naming oneself as the target gives the same refusal text as naming none;
                    // only a foreign target is mentioned in the message.
                    ASSERT_FALSE(answer.ok()) << name << " from " << caller;
                    EXPECT_EQ(answer.error().message, name + " not allowed for window " + caller);
                } else {
                    ASSERT_FALSE(answer.ok()) << name << " from " << caller << " on " << target;
                    EXPECT_EQ(answer.error().message, name + " on window " + target + " not allowed for window " + caller);
                }
            }
        }
    }
    // Compared before the extra calls below, so that the count covers the grid alone.
    EXPECT_EQ(fixture.shell->calls().size(), runs);
    // The ones seen in the field: the toast hiding, moving and resizing the main window.
    for (const char* command : {"shell:window.hide", "shell:window.set_position", "shell:window.set_size"})
        EXPECT_FALSE(fixture.call("braxo-toast", command, {{"label", "main"}, {"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}}).ok());
}

// A label of the wrong type must not be read as "no label": 7 is refused, while null means the
// caller itself and runs. The single recorded call is the null one.
TEST(ShellCapabilitySets, ALabelThatIsNotAWindowLabelIsRefusedBeforeTheShellRuns)
{
    braxo::testing_support::DispatchFixture fixture;
    const auto answer = fixture.call("braxo-toast", "shell:window.hide", {{"label", 7}});
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, "shell:window.hide: label must be a window label");
    EXPECT_TRUE(fixture.call("braxo-toast", "shell:window.hide", {{"label", nullptr}}).ok()) << "null is the caller's own";
    EXPECT_EQ(fixture.shell->calls().size(), 1u);
}

// Every window × every host event × emit and emit-to every target: the host's events are the
// host's alone; the windows' own events pass.
TEST(ShellCapabilitySets, PagesCannotEmitTheHostsEvents)
{
    // Each caller tries four host events as one broadcast and four targeted emits, so 4 x (1 + 4)
    // = 20 refusals per window. All four windows have event.emit and event.emit_to in their sets,
    // so the refusal comes from the event name and not from a missing capability.
    const std::vector<std::string> labels = {"main", "notification-service", "braxo-call-pip", "braxo-toast"};
    const std::vector<std::pair<std::string, Json>> events = {
        {"braxo:notification-tray", {{"version", 1}, {"type", "logout-all"}}},
        {"braxo:notification-tray", {{"version", 1}, {"type", "organization-selected"}, {"organizationId", "a.example"}}},
        {"braxo:desktop-state", {{"version", 1}, {"type", "explicit-quit"}}},
        {"braxo:desktop-state", {{"version", 1}, {"type", "lock-state"}, {"lockState", "unlocked"}}},
    };
    braxo::testing_support::DispatchFixture fixture;
    for (const auto& caller : labels) {
        for (const auto& [event, payload] : events) {
            const std::string refusal = "event " + event + " is emitted by the host only";
            const auto broadcast = fixture.call(caller, "shell:event.emit", {{"event", event}, {"payload", payload}});
            ASSERT_FALSE(broadcast.ok()) << event << " from " << caller;
            EXPECT_EQ(broadcast.error().message, refusal);
            for (const auto& target : labels) {
                const auto targeted =
                    fixture.call(caller, "shell:event.emit_to", {{"target", target}, {"event", event}, {"payload", payload}});
                ASSERT_FALSE(targeted.ok()) << event << " from " << caller << " to " << target;
                EXPECT_EQ(targeted.error().message, refusal);
            }
        }
        // The counterpart that must pass: the same command with an event the host does not own.
        // Without it, a dispatcher refusing every emit would satisfy the loop above.
        EXPECT_TRUE(fixture.call(caller, "shell:event.emit_to",
                               {{"target", "main"}, {"event", "braxo:notification-service:main"}, {"payload", {{"version", 1}}}})
                        .ok())
            << caller;
    }
    // One recorded call per caller, four in all, is the permitted emit; none of the refused events
    // was passed on.
    EXPECT_EQ(fixture.shell->calls().size(), labels.size());
}

// Compares the sets directly, in both directions. The dispatch grid covers only names listed by
// allShellCommands, so an entry missing from that list would show up only here.
TEST(ShellCapabilitySets, ServiceAndToastSetsAreExactlyTheDocumentedOnes)
{
    const auto service = braxo::shellCapabilitySet("notification-service");
    const auto toast = braxo::shellCapabilitySet("braxo-toast");
    EXPECT_EQ(std::set<std::string>(service.begin(), service.end()), kServiceSet);
    EXPECT_EQ(std::set<std::string>(toast.begin(), toast.end()), kToastSet);
}

// Compared as sets, so the order of entries does not matter. The two contains checks keep the test
// from passing on two equally empty or shortened sets.
TEST(ShellCapabilitySets, MainAndCallPipShareOneSet)
{
    const auto main = braxo::shellCapabilitySet("main");
    const auto pip = braxo::shellCapabilitySet("braxo-call-pip");
    EXPECT_EQ(std::set<std::string>(main.begin(), main.end()), std::set<std::string>(pip.begin(), pip.end()));
    EXPECT_TRUE(std::set<std::string>(main.begin(), main.end()).contains("autostart.enable"));
    EXPECT_TRUE(std::set<std::string>(main.begin(), main.end()).contains("updater.download_and_install"));
}

// An unlisted name must not be reported as "not allowed", even to main, which has the widest set.
TEST(ShellCapabilitySets, UnknownBuiltInIsAnsweredAsUnknown)
{
    braxo::testing_support::DispatchFixture fixture;
    const auto answer = fixture.call("main", "shell:window.close_everything", Json::object());
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, "unknown command shell:window.close_everything");
}

// The handler gets the command without its "shell:" prefix, along with the caller's label and the
// arguments unchanged. No label key is added when the caller left it out.
TEST(ShellCapabilitySets, ShellHandlerSeesTheCallersLabelAndArguments)
{
    braxo::testing_support::DispatchFixture fixture;
    ASSERT_TRUE(fixture.call("braxo-toast", "shell:window.set_size", {{"width", 360}, {"height", 120}}).ok());
    const auto calls = fixture.shell->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].windowLabel, "braxo-toast");
    EXPECT_EQ(calls[0].command, "window.set_size");
    EXPECT_EQ(calls[0].args, Json({{"width", 360}, {"height", 120}}));
}

}  // namespace
