#pragma once

#include <string>

#include "common/result.h"
#include "tray/tray_menu.h"

namespace braxo {

// The shell's tray icon "main-tray" as the tray owner sees it. The shell implements it over
// its tray facility (QSystemTrayIcon) and routes the user's input back to the owner:
//   - a chosen menu item      -> NotificationTray::menuItemChosen(entry.id)
//   - a pointer event on icon -> NotificationTray::iconEvent(...)
// The icon image is the application icon; the menu opens on the secondary click only.
class TrayView {
public:
    virtual ~TrayView() = default;

    // Replaces the icon's whole menu (entries in order; a separator entry has no id) and its
    // tooltip. Called with the tray's lock held, on the thread that changed the tray state (the
    // event-loop thread in the shell); it must not call back into NotificationTray. Answers the
    // shell's error text when either request fails. A desktop without a tray host is no failure:
    // the view keeps the menu and shows it once a host appears.
    [[nodiscard]] virtual Status show(const TrayMenu& menu, const std::string& tooltip) = 0;
};

// The view used when the shell provides none (headless runs): accepts every update, shows nothing.
class DroppingTrayView final : public TrayView {
public:
    [[nodiscard]] Status show(const TrayMenu&, const std::string&) override { return ok(); }
};

}  // namespace braxo
