#pragma once

#include <span>
#include <string_view>

namespace braxo {

// The window shell's built-in commands, named "<plugin>.<operation>" and reached through the
// bridge as "shell:<plugin>.<operation>". Each window label has a fixed set it may call;
// an unknown label may call none.
[[nodiscard]] std::span<const std::string_view> allShellCommands();
[[nodiscard]] std::span<const std::string_view> shellCapabilitySet(std::string_view windowLabel);
[[nodiscard]] bool shellCommandPermitted(std::string_view windowLabel, std::string_view shellCommand);
[[nodiscard]] bool isShellCommand(std::string_view shellCommand);

// Window commands act on the window named by their `label` argument, else on the caller's own.
[[nodiscard]] bool shellCommandTakesTarget(std::string_view shellCommand);
// A window acts on itself within its capability set, and reads any window with the getters of its
// set; it changes another window only where its set names that target with the command (the main
// window drives its call pop-out, the pop-out brings the main window forward, the service window
// hides and closes its toast window).
[[nodiscard]] bool shellTargetPermitted(std::string_view windowLabel, std::string_view shellCommand, std::string_view target);
// Events the host alone emits ("braxo:desktop-state", "braxo:notification-tray"): a page that
// emits one is refused, so every page can trust them.
[[nodiscard]] bool isHostReservedEvent(std::string_view event);

inline constexpr std::string_view kShellCommandPrefix = "shell:";

}  // namespace braxo
