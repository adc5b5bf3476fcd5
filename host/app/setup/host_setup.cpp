#include "app/setup/host_setup.h"

#include <cstdlib>
#include <stdexcept>

#include "app/setup/main_window_handle.h"
#include "app/setup/app_identity.h"
#include "credential_broker/cached_credential_vault.h"
#include "credential_broker/desktop_notification_authority.h"
#include "credential_broker/file_credential_vault.h"
#include "credential_broker/keychain_service_name.h"
#include "credential_broker/memory_credential_vault.h"
#include "notification_profiles/file_notification_profile_store.h"
#include "platform/keychain/keyring_credential_vault.h"
#include "desktop_state/desktop_state_authority.h"
#include "desktop_state/host_event_desktop_sink.h"
#include "desktop_state/settable_lock_state_detector.h"
#include "platform/lock_state/platform_lock_state_detector.h"
#include "refresh_leases/refresh_lease_authority.h"
#include "tray/notification_tray.h"

namespace braxo {

namespace {

// The keychain service name is checked first, whichever vault this run uses, so a bad application
// identifier stops every start-up. Only the system vault is cached: the file vault may be shared
// with other processes.
std::shared_ptr<CredentialVault> credentialVaultFor(const HostSetupOptions& options)
{
    auto service = notificationSessionServiceName(kAppIdentifier);
    if (!service)
        throw std::runtime_error(service.error().message);
    switch (options.vault) {
    case VaultKind::Memory:
        return std::make_shared<MemoryCredentialVault>();
    case VaultKind::File:
        return std::make_shared<FileCredentialVault>(options.vaultFile);
    case VaultKind::System:
        break;
    }
    return std::make_shared<CachedCredentialVault>(std::make_shared<KeyringCredentialVault>(service.value()));
}

// One profile store serves the profile commands and, as the active-organization authority, the broker.
std::shared_ptr<DesktopNotificationAuthority> createDesktopNotificationAuthority(const HostSetupOptions& options)
{
    const auto dataDir = options.dataDir.empty() ? defaultApplicationDataDirectory() : options.dataDir;
    auto store = std::make_shared<FileNotificationProfileStore>(dataDir / std::string(kNotificationProfilesFileName));
    auto broker = std::make_shared<CredentialBroker>(credentialVaultFor(options), std::make_shared<ProfileStoreActiveOrganization>(store));
    return std::make_shared<DesktopNotificationAuthority>(std::move(store), std::move(broker));
}

}  // namespace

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
    services.notifications = createDesktopNotificationAuthority(options);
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
