#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tray/notification_tray_state.h"

namespace braxo {

namespace tray_menu_ids {
inline constexpr std::string_view kShow = "show";
inline constexpr std::string_view kLogoutAll = "logout-all";
inline constexpr std::string_view kQuit = "quit";
inline constexpr std::string_view kOrganizationPrefix = "organization:";
}  // namespace tray_menu_ids

// One line of the tray menu: an item the user can choose (by id), or a separator.
struct TrayMenuEntry final {
    std::string id;
    std::string label;
    bool separator = false;

    static TrayMenuEntry item(std::string id, std::string label) { return {std::move(id), std::move(label), false}; }
    static TrayMenuEntry separatorLine() { return {{}, {}, true}; }
    bool operator==(const TrayMenuEntry&) const = default;
};

using TrayMenu = std::vector<TrayMenuEntry>;

inline constexpr std::string_view kTrayTooltip = "BraxoDesk";

// The menu the icon starts with: "show", a separator, "quit".
[[nodiscard]] TrayMenu initialTrayMenu();

// The menu for an accepted tray state: "show"; with two or more organizations a separator and
// one item per organization in the order received ("✓ " before the active one's name); with at
// least one organization a separator and "logout-all"; then a separator and "quit".
[[nodiscard]] TrayMenu buildTrayMenu(const NotificationTrayState& state);

// "BraxoDesk" without unread messages, else "BraxoDesk · <n> unread".
[[nodiscard]] std::string trayTooltip(std::uint32_t totalUnread);

}  // namespace braxo
