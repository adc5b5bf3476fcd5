/*
 * Answers which shell commands a window may run, judged by its label, and on which windows. Groups
 * of command names are joined into one set per kind of window, built on first use and kept until
 * the process ends. A command on the caller's own window is looked up in the caller's set. One
 * aimed at another window passes if it is a getter in that set, or if a grant for that exact pair
 * of windows lists it. A label without a set is permitted nothing.
 */
#include "commands/capability_sets.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "commands/window_labels.h"
#include "desktop_state/desktop_state_json.h"
#include "tray/notification_tray.h"

namespace braxo {

namespace {

// Names in these groups are compared whole and case-sensitively. The array length is deduced from
// the initializer, so adding a name needs no count changed.
constexpr std::array kApp = {
    std::string_view("app.name"), std::string_view("app.version"), std::string_view("app.identifier"),
    std::string_view("app.bundle_type"), std::string_view("app.shell_version"),
    std::string_view("app.supports_multiple_windows"), std::string_view("app.register_listener"),
};
constexpr std::array kAutostart = {
    std::string_view("autostart.enable"), std::string_view("autostart.disable"), std::string_view("autostart.is_enabled"),
};
// Part of all three window sets, so a name added here reaches every window that has a set.
constexpr std::array kEvent = {
    std::string_view("event.emit"), std::string_view("event.emit_to"), std::string_view("event.listen"),
    std::string_view("event.unlisten"),
};
constexpr std::array kImage = {
    std::string_view("image.new"), std::string_view("image.from_bytes"), std::string_view("image.from_path"),
    std::string_view("image.rgba"), std::string_view("image.size"),
};
constexpr std::array kMenu = {
    std::string_view("menu.new"), std::string_view("menu.append"), std::string_view("menu.prepend"),
    std::string_view("menu.insert"), std::string_view("menu.remove"), std::string_view("menu.remove_at"),
    std::string_view("menu.items"), std::string_view("menu.get"), std::string_view("menu.popup"),
    std::string_view("menu.create_default"), std::string_view("menu.set_as_app_menu"),
    std::string_view("menu.set_as_window_menu"), std::string_view("menu.text"), std::string_view("menu.set_text"),
    std::string_view("menu.is_enabled"), std::string_view("menu.set_enabled"), std::string_view("menu.set_accelerator"),
    std::string_view("menu.is_checked"), std::string_view("menu.set_checked"), std::string_view("menu.set_icon"),
};
// Shared by the workspace and notification service sets; a name added here is permitted to both.
constexpr std::array kNotification = {
    std::string_view("notification.notify"), std::string_view("notification.show"),
    std::string_view("notification.batch"), std::string_view("notification.cancel"),
    std::string_view("notification.cancel_all"), std::string_view("notification.is_permission_granted"),
    std::string_view("notification.request_permission"), std::string_view("notification.permission_state"),
    std::string_view("notification.create_channel"), std::string_view("notification.delete_channel"),
    std::string_view("notification.list_channels"), std::string_view("notification.get_active"),
    std::string_view("notification.remove_active"), std::string_view("notification.get_pending"),
    std::string_view("notification.register_action_types"), std::string_view("notification.register_listener"),
};
constexpr std::array kOpener = {
    std::string_view("opener.open_url"), std::string_view("opener.reveal_item_in_dir"),
};
constexpr std::array kPath = {
    std::string_view("path.basename"), std::string_view("path.dirname"), std::string_view("path.extname"),
    std::string_view("path.join"), std::string_view("path.normalize"), std::string_view("path.resolve"),
    std::string_view("path.resolve_directory"), std::string_view("path.is_absolute"),
};
constexpr std::array kResources = {std::string_view("resources.close")};
constexpr std::array kTray = {
    std::string_view("tray.new"), std::string_view("tray.get_by_id"), std::string_view("tray.remove_by_id"),
    std::string_view("tray.set_icon"), std::string_view("tray.set_menu"), std::string_view("tray.set_tooltip"),
    std::string_view("tray.set_title"), std::string_view("tray.set_visible"),
    std::string_view("tray.set_icon_as_template"), std::string_view("tray.set_show_menu_on_left_click"),
};
constexpr std::array kUpdater = {
    std::string_view("updater.check"), std::string_view("updater.download"), std::string_view("updater.install"),
    std::string_view("updater.download_and_install"),
};
// Only the workspace set takes this group whole. The notification service set names the one
// command it needs from it.
constexpr std::array kWebview = {
    std::string_view("webview.create_webview_window"), std::string_view("webview.get_all_webviews"),
    std::string_view("webview.toggle_devtools"), std::string_view("webview.position"), std::string_view("webview.size"),
};
// Membership has a second effect: shellTargetPermitted() lets a command listed here act on any
// window, provided the caller's own set has it. A command that changes a window must therefore not
// be added here.
constexpr std::array kWindowGetters = {
    std::string_view("window.scale_factor"), std::string_view("window.inner_position"),
    std::string_view("window.outer_position"), std::string_view("window.inner_size"),
    std::string_view("window.outer_size"), std::string_view("window.current_monitor"),
    std::string_view("window.primary_monitor"), std::string_view("window.monitor_from_point"),
    std::string_view("window.available_monitors"), std::string_view("window.cursor_position"),
    std::string_view("window.theme"), std::string_view("window.title"), std::string_view("window.is_fullscreen"),
    std::string_view("window.is_minimized"), std::string_view("window.is_maximized"),
    std::string_view("window.is_focused"), std::string_view("window.is_decorated"),
    std::string_view("window.is_resizable"), std::string_view("window.is_maximizable"),
    std::string_view("window.is_minimizable"), std::string_view("window.is_closable"),
    std::string_view("window.is_visible"), std::string_view("window.is_enabled"),
    std::string_view("window.is_always_on_top"), std::string_view("window.activity_name"),
    std::string_view("window.scene_identifier"), std::string_view("window.list_windows"),
};
// On another window these need a grant. A name added here also reaches the grant from the main
// window to the call window, which is derived from the workspace set.
constexpr std::array kWindowSetters = {
    std::string_view("window.hide"), std::string_view("window.show"), std::string_view("window.set_focus"),
    std::string_view("window.set_size"), std::string_view("window.set_position"),
    std::string_view("window.set_always_on_top"), std::string_view("window.set_badge_count"),
    std::string_view("window.set_overlay_icon"), std::string_view("window.start_dragging"),
    std::string_view("window.unminimize"), std::string_view("window.toggle_maximize"),
};

// Appends the groups in argument order and keeps duplicates, which do not matter to the linear
// searches here. Only views are copied; they point at string literals, so the result does not
// depend on the groups staying alive.
template <typename... Groups>
std::vector<std::string_view> join(const Groups&... groups)
{
    std::vector<std::string_view> out;
    (out.insert(out.end(), groups.begin(), groups.end()), ...);
    return out;
}

const std::vector<std::string_view>& workspaceSet()
{
    // A function-local static is initialized once, even with several threads calling. Spans handed
    // out over it stay valid because the vector is never changed afterwards.
    static const auto set = join(kApp, kAutostart, kEvent, kImage, kMenu, kNotification, kOpener, kPath, kResources,
        kTray, kUpdater, kWebview, kWindowGetters, kWindowSetters);
    return set;
}

const std::vector<std::string_view>& notificationServiceSet()
{
    // Single window commands instead of the whole setter group: this window may show, focus and
    // unminimize, but window.hide is absent and comes only through its grant on the toast window.
    static const std::array extra = {
        std::string_view("webview.create_webview_window"), std::string_view("window.list_windows"),
        std::string_view("window.show"), std::string_view("window.set_focus"), std::string_view("window.unminimize"),
    };
    static const auto set = join(kEvent, kNotification, extra);
    return set;
}

const std::vector<std::string_view>& toastSet()
{
    // Enough for the toast window to measure its monitor and to size, place, show and hide itself.
    // It has no window.close, so it cannot close itself.
    static const std::array extra = {
        std::string_view("window.current_monitor"), std::string_view("window.scale_factor"),
        std::string_view("window.hide"), std::string_view("window.show"), std::string_view("window.set_size"),
        std::string_view("window.set_position"), std::string_view("window.set_always_on_top"),
    };
    static const auto set = join(kEvent, extra);
    return set;
}

// Commands no window may run on itself, only on a window its set names as a target.
constexpr std::array kTargetOnly = {std::string_view("window.close")};

const std::vector<std::string_view>& everyShellCommand()
{
    // The smaller sets draw only on names the workspace set also has, which makes this the full
    // list. A command added to a smaller set alone would be permitted there and yet be unknown to
    // isShellCommand().
    static const auto all = join(workspaceSet(), kTargetOnly);
    return all;
}

// Window commands that do not act on one window.
constexpr std::array kUntargeted = {
    std::string_view("window.list_windows"), std::string_view("window.primary_monitor"),
    std::string_view("window.available_monitors"), std::string_view("window.monitor_from_point"),
    std::string_view("window.cursor_position"),
};

// Commands that `caller` may run on `target`. The permission runs one way; the reverse direction
// needs an entry of its own.
struct TargetGrant {
    std::string_view caller;
    std::string_view target;
    std::vector<std::string_view> commands;
};

std::vector<std::string_view> targetedWindowCommands(std::span<const std::string_view> set)
{
    std::vector<std::string_view> out;
    // Keeps window.show, for example, but drops window.list_windows, which acts on no single
    // window, and app.name, which is no window command.
    std::copy_if(set.begin(), set.end(), std::back_inserter(out), [](std::string_view command) { return shellCommandTakesTarget(command); });
    return out;
}

const std::vector<TargetGrant>& targetGrants()
{
    // The lists are complete in themselves and are not checked against the caller's own set. That
    // is how the notification service can hide and close the toast window though its set has
    // neither command. The call window may only bring the main window forward, not hide or resize
    // it.
    static const std::vector<TargetGrant> grants = {
        {window_labels::kMain, window_labels::kCallPip, targetedWindowCommands(workspaceSet())},
        {window_labels::kCallPip, window_labels::kMain, {"window.show", "window.unminimize", "window.set_focus"}},
        {window_labels::kNotificationService, window_labels::kToast, {"window.hide", "window.close"}},
    };
    return grants;
}

}  // namespace

std::span<const std::string_view> allShellCommands()
{
    return everyShellCommand();
}

bool shellCommandTakesTarget(std::string_view shellCommand)
{
    // A test of the name alone: window.close gives true, webview.size false. It does not tell
    // whether the command exists; isShellCommand() does.
    return shellCommand.starts_with("window.")
        && std::find(kUntargeted.begin(), kUntargeted.end(), shellCommand) == kUntargeted.end();
}

bool shellTargetPermitted(std::string_view windowLabel, std::string_view shellCommand, std::string_view target)
{
    // Reading another window's state steers nothing: a window's getters read any window.
    const bool getter = std::find(kWindowGetters.begin(), kWindowGetters.end(), shellCommand) != kWindowGetters.end();
    // A getter may aim at any window but must still be in the caller's set: the toast window can
    // read the main window's scale factor, but not its title.
    if (target == windowLabel || getter)
        return shellCommandPermitted(windowLabel, shellCommand);
    for (const auto& grant : targetGrants()) {
        // The first entry for a pair settles the answer, so each caller and target pair needs all
        // its commands in one entry. The notification service asking for window.show on the toast
        // window stops here with false, although its own set has that command.
        if (grant.caller == windowLabel && grant.target == target)
            return std::find(grant.commands.begin(), grant.commands.end(), shellCommand) != grant.commands.end();
    }
    // No grant for the pair means no: the main window cannot hide the toast window, for example.
    return false;
}

bool isHostReservedEvent(std::string_view event)
{
    // Exact comparison with the event names that the desktop state and tray headers define. This
    // only reports the match; acting on it is left to the caller.
    return event == kDesktopStateEvent || event == kNotificationTrayEvent;
}

std::span<const std::string_view> shellCapabilitySet(std::string_view windowLabel)
{
    // The main and call windows share one set. They differ only in what they may do to each other,
    // which targetGrants() holds.
    if (windowLabel == window_labels::kMain || windowLabel == window_labels::kCallPip)
        return workspaceSet();
    if (windowLabel == window_labels::kNotificationService)
        return notificationServiceSet();
    if (windowLabel == window_labels::kToast)
        return toastSet();
    // An empty span, so every lookup for an unlisted label fails.
    return {};
}

bool shellCommandPermitted(std::string_view windowLabel, std::string_view shellCommand)
{
    const auto set = shellCapabilitySet(windowLabel);
    // Covers the caller's own window only; a command aimed at another window has to go through
    // shellTargetPermitted().
    return std::find(set.begin(), set.end(), shellCommand) != set.end();
}

bool isShellCommand(std::string_view shellCommand)
{
    // Tells whether the name is known at all, whoever asks. window.close is known here though no
    // window's own set contains it.
    const auto all = allShellCommands();
    return std::find(all.begin(), all.end(), shellCommand) != all.end();
}

}  // namespace braxo
