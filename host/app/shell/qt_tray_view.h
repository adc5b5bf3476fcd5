#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "tray/notification_tray.h"
#include "tray/tray_view.h"

class QMenu;
class QSystemTrayIcon;

namespace braxo {

// The tray icon "main-tray" on QSystemTrayIcon. The menu opens on the secondary click; menu
// choices and clicks on the icon go to the handlers set with connectTo. Where the desktop has no
// tray host the icon object still exists and keeps its menu; it appears when a host does.
class QtTrayView final : public QObject, public TrayView {
    Q_OBJECT
public:
    explicit QtTrayView(QObject* parent = nullptr);
    ~QtTrayView() override;

    [[nodiscard]] Status show(const TrayMenu& menu, const std::string& tooltip) override;

    // The icon as the shell's tray API describes it: id, tooltip, visibility and menu entries.
    [[nodiscard]] Json describe() const;

    void connectTo(std::function<void(std::string)> menuItemChosen, std::function<void(TrayIconEvent)> iconEvent);

private:
    void rebuild(const TrayMenu& menu, const std::string& tooltip);

    QSystemTrayIcon* m_icon;
    QMenu* m_menu;
    std::function<void(std::string)> m_menuItemChosen;
    std::function<void(TrayIconEvent)> m_iconEvent;
};

}  // namespace braxo
