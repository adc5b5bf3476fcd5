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
#include "macos_media/media_permissions.h"
#include "platform/capture_permission/system_capture_permissions.h"
#include "platform/opener/system_opener.h"
#include "platform/process/detached_process.h"
#include "save_download/download_folder.h"
#include "save_download/download_saver.h"
#include "updater/desktop_updater.h"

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

// The updater replaces the folder the running program was installed in; what an earlier update
// left beside that folder goes now that this version has started.
std::shared_ptr<DesktopUpdater> createDesktopUpdater(const HostSetupOptions& options)
{
    const auto executable = runningExecutable();
    auto installed = executable ? installedApplicationOf(*executable, kPackageName) : std::nullopt;
    if (installed)
        removeReplacedInstallation(*installed);
    RestartApplication restart = options.restartApplication;
    if (!restart) {
        restart = [exit = options.exitApplication](const std::filesystem::path& binary) -> Status {
            if (auto launched = launchDetached(binary.string(), {}); !launched)
                return launched;
            if (exit)
                exit();
            return ok();
        };
    }
    return std::make_shared<DesktopUpdater>(
        compiledUpdaterSettings(), std::string(kAppVersion), std::move(installed), std::move(restart));
}

std::shared_ptr<DownloadSaver> createDownloadSaver(const HostSetupOptions& options)
{
    DownloadsFolderLocator locate = userDownloadsFolder;
    if (!options.downloadsDir.empty())
        locate = [folder = options.downloadsDir] { return std::optional(folder); };
    auto saver = std::make_shared<DownloadSaver>(std::move(locate), std::make_shared<SystemOpener>());
    (void)saver->removeLeftovers();  // what a crash cut off in an earlier run
    return saver;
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
    services.updater = createDesktopUpdater(options);
    services.downloads = createDownloadSaver(options);
    services.media = std::make_shared<MediaPermissions>(makeSystemCapturePermissions());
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
    // A hidden window has no focus, whatever the window system still says while it hides it.
    const bool visible = mainWindow->isVisible();
    services.desktopState->updateMainWindow({visible, mainWindow->isMinimized(), visible && mainWindow->isFocused()});
}

}  // namespace braxo
