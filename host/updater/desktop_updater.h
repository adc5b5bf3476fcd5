#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "common/result.h"
#include "updater/desktop_update.h"
#include "updater/installed_application.h"
#include "updater/updater_settings.h"

namespace braxo {

// Starts the installed program `binary` and ends the running one. Answers an error when the new
// program could not be started; the running application then keeps running.
using RestartApplication = std::function<Status(const std::filesystem::path& binary)>;

enum class InstallOutcome {
    NothingToInstall,
    Restarting,  // the new version is in place and was started; this process is ending
};

// The update facility behind check_desktop_update and install_desktop_update. It keeps no update
// state between calls: each call checks the build settings, reads the endpoint and the public key
// afresh and fetches the manifest. Only a version greater than the running one is offered.
//
// Thread-safety: check() may run on several threads at once. install() calls are serialized by
// an internal lock, since two installations replacing one folder would interleave their renames.
// Both block the calling thread on the network: call them from a worker pool, never the event loop.
class DesktopUpdater final {
public:
    // `installed` is the folder an update replaces (none when running from a build tree);
    // `restart` starts the new version once it is in place.
    DesktopUpdater(UpdaterSettings configured, std::string currentVersion,
        std::optional<InstalledApplication> installed, RestartApplication restart);

    // The offered update, nothing when the manifest offers no newer version (or answers 204),
    // or the failure's text.
    [[nodiscard]] Result<std::optional<DesktopUpdate>> check() const;

    // Checks again; with a newer version, downloads its archive beside the installed folder,
    // verifies the archive's minisign signature against the configured key, unpacks it, swaps
    // it in for the installed folder in one rename and restarts. The replaced folder is kept
    // (see removeReplacedInstallation) until the new version has started; if the restart fails
    // it is swapped back. Any failure leaves the installed folder as it was.
    [[nodiscard]] Result<InstallOutcome> install() const;

private:
    struct Source;
    struct Offer;

    [[nodiscard]] Result<Source> buildSource() const;
    [[nodiscard]] Result<std::optional<Offer>> fetchNewerRelease(const Source& source) const;
    [[nodiscard]] Status replaceInstallation(const Offer& offer, const Source& source) const;

    UpdaterSettings m_configured;
    std::string m_currentVersion;
    std::optional<InstalledApplication> m_installed;
    RestartApplication m_restart;
    mutable std::mutex m_installMutex;
};

}  // namespace braxo
