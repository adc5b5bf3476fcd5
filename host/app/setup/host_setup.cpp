#include "app/setup/host_setup.h"

#include <cstdlib>
#include <stdexcept>

#include "app/setup/main_window_handle.h"
#include "app/setup/app_identity.h"

namespace braxo {

std::filesystem::path defaultApplicationDataDirectory()
{
#if defined(__APPLE__)
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / "Library" / "Application Support" / std::string(kAppIdentifier);
#else
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / std::string(kAppIdentifier);
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".local" / "share" / std::string(kAppIdentifier);
#endif
}

HostServices buildHostServices(const HostSetupOptions& options)
{
    HostServices services;
    services.events = options.events;
    // Each facility adds its owner here, in start-up order.
    return services;
}

void focusMainWindow(const HostServices& services, MainWindowHandle* mainWindow)
{
    if (mainWindow) {
        mainWindow->show();
        mainWindow->unminimize();
        mainWindow->setFocus();
    }
    publishMainWindowState(services, mainWindow);
}

void hideMainWindowOnClose(const HostServices& services, MainWindowHandle* mainWindow)
{
    if (!mainWindow)
        return;
    mainWindow->hide();
    const bool minimized = mainWindow->isMinimized();
    (void)minimized;
    // The desktop state facility records (visible false, minimized, focused false) here.
    (void)services;
}

void applicationResumed(const HostServices& services, MainWindowHandle* mainWindow)
{
    // The desktop state facility sets power "active" and refreshes the lock state here.
    publishMainWindowState(services, mainWindow);
}

void publishMainWindowState(const HostServices& services, MainWindowHandle* mainWindow)
{
    if (!mainWindow || !services.desktopState)
        return;
    // The desktop state facility hands the flags to its authority here.
    (void)services;
}

}  // namespace braxo
