#include "harness/harness_only_commands.h"

#include "app/setup/host_setup.h"

namespace braxo {

namespace {

Result<Json> setMainWindow(HarnessContext& context, const Json& args)
{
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
    context.mainWindow.set(*visible, *minimized, *focused);
    publishMainWindowState(context.services, &context.mainWindow);
    return Json(nullptr);
}

}  // namespace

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
    if (command == "__set_lock_state" || command == "__tray_click" || command == "__tray_menu")
        return Result<Json>(Error{command + " is not available in this build"});
    return std::nullopt;
}

}  // namespace braxo
