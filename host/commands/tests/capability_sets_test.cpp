#include <gtest/gtest.h>

#include <set>
#include <string>

#include "commands/capability_sets.h"
#include "commands/tests/dispatch_test_support.h"

namespace {

using braxo::Json;

const std::set<std::string> kServiceSet = {
    "event.emit", "event.emit_to", "event.listen", "event.unlisten",
    "notification.notify", "notification.show", "notification.batch", "notification.cancel",
    "notification.cancel_all", "notification.is_permission_granted", "notification.request_permission",
    "notification.permission_state", "notification.create_channel", "notification.delete_channel",
    "notification.list_channels", "notification.get_active", "notification.remove_active",
    "notification.get_pending", "notification.register_action_types", "notification.register_listener",
    "webview.create_webview_window", "window.list_windows", "window.show", "window.set_focus", "window.unminimize",
};

const std::set<std::string> kToastSet = {
    "event.emit", "event.emit_to", "event.listen", "event.unlisten",
    "window.current_monitor", "window.scale_factor", "window.hide", "window.show", "window.set_size",
    "window.set_position", "window.set_always_on_top",
};

bool expectedPermitted(const std::string& label, const std::string& command)
{
    if (label == "main" || label == "braxo-call-pip")
        return true;
    if (label == "notification-service")
        return kServiceSet.contains(command);
    if (label == "braxo-toast")
        return kToastSet.contains(command);
    return false;
}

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
    EXPECT_EQ(fixture.shell->calls().size(), expectedRuns);
}

TEST(ShellCapabilitySets, ServiceAndToastSetsAreExactlyTheDocumentedOnes)
{
    const auto service = braxo::shellCapabilitySet("notification-service");
    const auto toast = braxo::shellCapabilitySet("braxo-toast");
    EXPECT_EQ(std::set<std::string>(service.begin(), service.end()), kServiceSet);
    EXPECT_EQ(std::set<std::string>(toast.begin(), toast.end()), kToastSet);
}

TEST(ShellCapabilitySets, MainAndCallPipShareOneSet)
{
    const auto main = braxo::shellCapabilitySet("main");
    const auto pip = braxo::shellCapabilitySet("braxo-call-pip");
    EXPECT_EQ(std::set<std::string>(main.begin(), main.end()), std::set<std::string>(pip.begin(), pip.end()));
    EXPECT_TRUE(std::set<std::string>(main.begin(), main.end()).contains("autostart.enable"));
    EXPECT_TRUE(std::set<std::string>(main.begin(), main.end()).contains("updater.download_and_install"));
}

TEST(ShellCapabilitySets, UnknownBuiltInIsAnsweredAsUnknown)
{
    braxo::testing_support::DispatchFixture fixture;
    const auto answer = fixture.call("main", "shell:window.close_everything", Json::object());
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, "unknown command shell:window.close_everything");
}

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
