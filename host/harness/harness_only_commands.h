#pragma once

#include <functional>
#include <optional>
#include <string>

#include "commands/host_services.h"
#include "common/result.h"
#include "common/strict_json.h"
#include "harness/harness_main_window.h"

namespace braxo {

// What the harness-only commands ("__" prefix) act on.
struct HarnessContext final {
    HostServices& services;
    HarnessMainWindow& mainWindow;
    std::function<void()> exitApplication;
};

// Runs a harness-only command; nullopt when `command` is not one.
// __main_window {"visible","minimized","focused"}  set the flags and publish them
// __close_main_window                               a close request on the main window
// __focus_main_window                               what a second launch does
// __resume                                          the application was resumed
// __set_lock_state {"state"}                        the lock state the detector reports, then a refresh
// __tray_click {"id"}                               a tray menu choice ("left" for a left click on the icon)
// __tray_menu                                       {"items":[{"id","label"}...],"tooltip"}
[[nodiscard]] std::optional<Result<Json>> runHarnessOnlyCommand(
    HarnessContext& context, const std::string& command, const Json& args);

}  // namespace braxo
