/*
 * Maps the double-underscore commands onto the host's own routines, so that window, lock and tray
 * events can be caused without a desktop. The dispatcher at the end picks a helper or calls a
 * lifecycle routine with the harness window. Helpers check their arguments before they change
 * anything and report problems as error values, and commands that act without a result to show
 * answer null.
 */
#include "harness/harness_only_commands.h"

#include "app/setup/host_setup.h"
#include "desktop_state/desktop_state_authority.h"
#include "desktop_state/settable_lock_state_detector.h"
#include "tray/notification_tray.h"

namespace braxo {

namespace {

Result<Json> setMainWindow(HarnessContext& context, const Json& args)
{
    // A missing key and a value of another type, such as 1 for true, both give nullopt.
    const auto flag = [&](const char* key) -> std::optional<bool> {
        const auto found = args.find(key);
        if (found == args.end() || !found->is_boolean())
            return std::nullopt;
        return found->get<bool>();
    };
    const auto visible = flag("visible");
    const auto minimized = flag("minimized");
    const auto focused = flag("focused");
    if (!visible || !minimized || !focused)
        return Error{"__main_window needs the booleans visible, minimized and focused"};
    // The flags come first because publishing is handed the window itself and would otherwise find
    // the old ones.
    context.mainWindow.set(*visible, *minimized, *focused);
    publishMainWindowState(context.services, &context.mainWindow);
    return Json(nullptr);
}

Result<Json> setLockState(HarnessContext& context, const Json& args)
{
    // The type check has to precede get_ref, which throws when the value is not a string. A wrong
    // type and an unknown name then end in the same error.
    const auto state = args.contains("state") && args["state"].is_string()
        ? lockStateFromName(args["state"].get_ref<const std::string&>())
        : std::nullopt;
    if (!state)
        return Error{"__set_lock_state needs state unknown, locked or unlocked"};
    const auto& authority = context.services.desktopState;
    // Only a settable detector can be told a state. A missing authority or another detector type
    // gives null here and the error below.
    auto detector = authority ? std::dynamic_pointer_cast<SettableLockStateDetector>(authority->lockStateDetector()) : nullptr;
    if (!detector)
        return Error{"__set_lock_state needs the host started with --lock-state"};
    // Set before the refresh, so that the refresh can already find the new state.
    detector->set(*state);
    authority->refreshLockState();
    return Json(nullptr);
}

// "left" is a primary click on the icon; any other id is a menu choice.
Result<Json> trayClick(HarnessContext& context, const Json& args)
{
    if (!context.services.tray)
        return Error{"__tray_click is not available in this build"};
    // The contains test must come first: operator[] on a const Json has no defined result for a
    // missing key.
    if (!args.contains("id") || !args["id"].is_string())
        return Error{"__tray_click needs the string id"};
    const auto& id = args["id"].get_ref<const std::string&>();
    if (id == "left")
        context.services.tray->iconEvent(TrayIconEvent::PrimaryClick);
    else
        context.services.tray->menuItemChosen(id);
    return Json(nullptr);
}

// The menu's items (separators left out) and the tooltip last shown.
Result<Json> trayMenu(HarnessContext& context)
{
    if (!context.services.tray)
        return Error{"__tray_menu is not available in this build"};
    Json items = Json::array();
    for (const auto& entry : context.services.tray->menu()) {
        if (!entry.separator)
            items.push_back(Json{{"id", entry.id}, {"label", entry.label}});
    }
    return Json{{"items", std::move(items)}, {"tooltip", context.services.tray->tooltip()}};
}

}  // namespace

// The two layers differ: an empty optional means the name is not known here, while an error inside
// it means a known command failed. The caller turns the empty case into an "unknown command"
// answer.
std::optional<Result<Json>> runHarnessOnlyCommand(HarnessContext& context, const std::string& command, const Json& args)
{
    if (command == "__main_window")
        return setMainWindow(context, args);
    if (command == "__close_main_window") {
        hideMainWindowOnClose(context.services, &context.mainWindow);
        return Result<Json>(Json(nullptr));
    }
    if (command == "__focus_main_window") {
        focusMainWindow(context.services, &context.mainWindow);
        return Result<Json>(Json(nullptr));
    }
    if (command == "__resume") {
        applicationResumed(context.services, &context.mainWindow);
        return Result<Json>(Json(nullptr));
    }
    if (command == "__set_lock_state")
        return setLockState(context, args);
    if (command == "__tray_click")
        return trayClick(context, args);
    if (command == "__tray_menu")
        return trayMenu(context);
    return std::nullopt;
}

}  // namespace braxo
