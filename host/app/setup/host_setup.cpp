#include "app/setup/host_setup.h"

#include <cstdlib>
#include <stdexcept>

#include "app/setup/main_window_handle.h"
#include "app/setup/app_identity.h"
#include "desktop_state/desktop_state_authority.h"
#include "desktop_state/host_event_desktop_sink.h"
#include "desktop_state/settable_lock_state_detector.h"
#include "platform/lock_state/platform_lock_state_detector.h"
#include "refresh_leases/refresh_lease_authority.h"
#include "tray/notification_tray.h"

namespace braxo {

namespace {

std::shared_ptr<LockStateDetector> lockStateDetectorFor(const HostSetupOptions& options)
{
    if (!options.lockStateOverride)
        return makePlatformLockStateDetector();
    return std::make_shared<SettableLockStateDetector>(lockStateFromName(*options.lockStateOverride).value_or(LockState::Unknown));
}

// The tray's menu actions act on the main window and the desktop state, never on the tray itself.
std::shared_ptr<NotificationTray> createTray(const HostSetupOptions& options, const HostServices& services)
{
    HostServices lifecycle;
    lifecycle.desktopState = services.desktopState;
    auto mainWindow = options.mainWindow;
    NotificationTrayActions actions{
        [lifecycle, mainWindow] { focusMainWindow(lifecycle, mainWindow.get()); },
        // The service window hears of the explicit quit before the application exits.
        [desktopState = services.desktopState, exit = options.exitApplication] {
            desktopState->explicitQuitRequested();
            if (exit)
                exit();
        },
    };
    auto view = options.trayView ? options.trayView : std::make_shared<DroppingTrayView>();
    return std::make_shared<NotificationTray>(std::move(view), services.events, std::move(actions));
}

}  // namespace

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
    services.refreshLeases = std::make_shared<RefreshLeaseAuthority>();
    services.desktopState = std::make_shared<DesktopStateAuthority>(
        lockStateDetectorFor(options), std::make_shared<HostEventDesktopSink>(options.events));
    services.desktopState->refreshLockState();
    services.desktopState->startPolling();  // joined when the authority is destroyed
    services.tray = createTray(options, services);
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
    if (services.desktopState)
        services.desktopState->updateMainWindow({false, minimized, false});
}

void applicationResumed(const HostServices& services, MainWindowHandle* mainWindow)
{
    if (services.desktopState) {
        services.desktopState->updatePower(PowerState::Active);
        services.desktopState->refreshLockState();
    }
    publishMainWindowState(services, mainWindow);
}

void publishMainWindowState(const HostServices& services, MainWindowHandle* mainWindow)
{
    if (!mainWindow || !services.desktopState)
        return;
    services.desktopState->updateMainWindow({mainWindow->isVisible(), mainWindow->isMinimized(), mainWindow->isFocused()});
}

}  // namespace braxo
