/*
 * Builds the tray menu and the tooltip purely from the arguments, keeping nothing between calls. A
 * menu is a list in display order, and each group after the first brings its own leading
 * separator, so a group left out leaves no doubled line. An organization's item id is the shared
 * prefix followed by its organizationId, so the id alone tells which one was chosen.
 */
#include "tray/tray_menu.h"

namespace braxo {

namespace {

constexpr std::string_view kShowLabel = "نمایش برنامه";
constexpr std::string_view kLogoutAllLabel = "خروج از همه حساب‌ها";
constexpr std::string_view kQuitLabel = "خروج از برنامه";
constexpr std::string_view kActiveMark = "✓ ";

TrayMenuEntry fixedItem(std::string_view id, std::string_view label)
{
    return TrayMenuEntry::item(std::string(id), std::string(label));
}

}  // namespace

TrayMenu initialTrayMenu()
{
    return {fixedItem(tray_menu_ids::kShow, kShowLabel), TrayMenuEntry::separatorLine(),
        fixedItem(tray_menu_ids::kQuit, kQuitLabel)};
}

TrayMenu buildTrayMenu(const NotificationTrayState& state)
{
    TrayMenu menu{fixedItem(tray_menu_ids::kShow, kShowLabel)};
    const auto& rows = state.organizations;
    // A single organization gets no item here: 1 row gives 5 entries in all, 3 rows give 9.
    if (rows.size() >= 2) {
        menu.push_back(TrayMenuEntry::separatorLine());
        for (const auto& row : rows) {
            // With no active organization nothing compares equal, so no row gets the mark.
            const bool active = state.activeOrganizationId == row.organizationId;
            menu.push_back(TrayMenuEntry::item(std::string(tray_menu_ids::kOrganizationPrefix) + row.organizationId,
                active ? std::string(kActiveMark) + row.organizationName : row.organizationName));
        }
    }
    if (!rows.empty()) {
        menu.push_back(TrayMenuEntry::separatorLine());
        menu.push_back(fixedItem(tray_menu_ids::kLogoutAll, kLogoutAllLabel));
    }
    menu.push_back(TrayMenuEntry::separatorLine());
    menu.push_back(fixedItem(tray_menu_ids::kQuit, kQuitLabel));
    return menu;
}

std::string trayTooltip(std::uint32_t totalUnread)
{
    if (totalUnread == 0)
        return std::string(kTrayTooltip);
    return std::string(kTrayTooltip) + " · " + std::to_string(totalUnread) + " unread";
}

}  // namespace braxo
