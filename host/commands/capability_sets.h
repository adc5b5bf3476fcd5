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

inline constexpr std::string_view kShellCommandPrefix = "shell:";

}  // namespace braxo
