#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/host_services.h"
#include "common/result.h"

namespace braxo {

class MainWindowHandle;
class TrayView;

enum class VaultKind {
    System,  // the operating system's credential store
    Memory,  // kept in memory for the life of the process (tests)
    File,    // a plain JSON file (tests and scripting only)
};

// What differs between the window shell and the headless harness when the host's state
// owners are created.
struct HostSetupOptions final {
    std::filesystem::path dataDir;  // empty: the platform's application data directory
    VaultKind vault = VaultKind::System;
    std::filesystem::path vaultFile;                // with VaultKind::File
    std::optional<std::string> lockStateOverride;  // "unknown", "locked" or "unlocked": no real detector
    std::filesystem::path downloadsDir;             // empty: the user's download folder
    std::shared_ptr<HostEventSink> events;
    std::shared_ptr<MainWindowHandle> mainWindow;
    std::function<void()> exitApplication;  // ends the event loop with status 0
    // After an update: starts the installed program `binary` and ends this process; an error when
    // it cannot be started. Empty: start it detached, then exitApplication.
    std::function<Status(const std::filesystem::path& binary)> restartApplication;
    std::shared_ptr<TrayView> trayView;      // the shell's tray icon; null: updates are accepted and dropped
};

// The application data directory: $XDG_DATA_HOME/com.braxo.desk, else ~/.local/share/com.braxo.desk
// (macOS: ~/Library/Application Support/com.braxo.desk).
[[nodiscard]] std::filesystem::path defaultApplicationDataDirectory();

// Creates the state owners in start-up order: profile store and credential broker, refresh
// leases, desktop state authority (with one lock-state refresh and its lock poller, which the
// authority joins when destroyed), tray. Throws std::runtime_error
// with the owner's message when one cannot be created (set-up then fails).
[[nodiscard]] HostServices buildHostServices(const HostSetupOptions& options);

// Shows, un-minimizes and focuses the main window (each failure ignored), then publishes its state.
void focusMainWindow(const HostServices& services, MainWindowHandle* mainWindow);

// A close request on the main window: hide it instead and record it as not visible, not focused.
void hideMainWindowOnClose(const HostServices& services, MainWindowHandle* mainWindow);

// The application was resumed: power active, lock state refreshed, window state published.
void applicationResumed(const HostServices& services, MainWindowHandle* mainWindow);

// Reads the main window's three flags and hands them to the desktop state authority.
void publishMainWindowState(const HostServices& services, MainWindowHandle* mainWindow);

}  // namespace braxo
