#pragma once

#include <optional>
#include <string_view>

namespace braxo {

enum class LockState { Unknown, Locked, Unlocked };
enum class PowerState { Active, Suspended };

struct MainWindowFlags final {
    bool visible = false;
    bool minimized = false;
    bool focused = false;
    bool operator==(const MainWindowFlags&) const = default;
};

// The desktop state record. The member initializers are its values at start-up.
struct DesktopStateSnapshot final {
    MainWindowFlags mainWindow;
    PowerState powerState = PowerState::Active;
    bool explicitQuit = false;  // once true, never false again
    LockState lockState = LockState::Unknown;
    bool operator==(const DesktopStateSnapshot&) const = default;
};

// "unknown", "locked", "unlocked" and "active", "suspended": the names in events and answers.
[[nodiscard]] std::string_view lockStateName(LockState state);
[[nodiscard]] std::string_view powerStateName(PowerState state);
[[nodiscard]] std::optional<LockState> lockStateFromName(std::string_view name);

}  // namespace braxo
