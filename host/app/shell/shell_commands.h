#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

#include "commands/shell_command_handler.h"
#include "platform/autostart/autostart_entry.h"
#include "platform/dock_badge/dock_badge.h"

namespace braxo {

class QtTrayView;
class WindowRegistry;

// The window shell's built-in commands on Qt. Runs each on the GUI thread; the dispatcher has
// already checked the caller's capability set. Window commands act on `label` when given, else
// on the caller's own window.
class ShellCommands final : public ShellCommandHandler {
public:
    ShellCommands(WindowRegistry* windows, AutostartEntry autostart, QtTrayView* tray);

    void run(const std::string& windowLabel, std::string_view command, const Json& args, Responder respond) override;

private:
    Result<Json> runOnGui(const QString& caller, const std::string& command, const Json& args);
    Result<Json> createWindow(const QString& caller, const Json& args);
    Result<Json> windowCommand(const QString& caller, const std::string& command, const Json& args);
    Result<Json> notificationCommand(const std::string& command, const Json& args);
    Result<Json> webviewCommand(const QString& caller, const std::string& command, const Json& args);

    QPointer<WindowRegistry> m_windows;
    AutostartEntry m_autostart;
    QPointer<QtTrayView> m_tray;
    std::unique_ptr<DockBadge> m_dockBadge = makePlatformDockBadge();
    std::vector<std::uint32_t> m_shownNotifications;  // ids the notification server gave ours (GUI thread)
};

}  // namespace braxo
