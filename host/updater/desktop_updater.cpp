/*
 * Finds a newer version of the application and installs it. Checking and installing begin alike:
 * the settings are turned into a parsed key and address, then the manifest is fetched and its
 * version compared with the running one. A check reports that offer, while an install goes on to
 * download, verify, unpack, swap folders and restart. A failing step returns its error at once,
 * and the installed folder is not touched before the archive has been verified and unpacked.
 */
#include "updater/desktop_updater.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/http/absolute_url.h"
#include "platform/http/http_file_download.h"
#include "platform/http/http_get.h"
#include "platform/http/http_status.h"
#include "updater/folder_exchange.h"
#include "updater/minisign.h"
#include "updater/semantic_version.h"
#include "updater/update_archive.h"
#include "updater/update_manifest.h"
#include "updater/updater_messages.h"

namespace braxo {

namespace messages = updater_messages;

struct DesktopUpdater::Source final {
    MinisignPublicKey key;
    std::string endpoint;
};

struct DesktopUpdater::Offer final {
    UpdateRelease release;
};

namespace {

// The search resumes behind the inserted value, so a value that contains the placeholder itself
// cannot make the loop run forever.
void replaceAll(std::string& text, std::string_view placeholder, std::string_view value)
{
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// The endpoint with {{target}}, {{arch}} and {{current_version}} filled in.
std::string substitutedEndpoint(std::string endpoint, std::string_view currentVersion)
{
    const std::string_view platform = updatePlatformKey();
    // The key is split at its first dash: "linux-x86_64" would give "linux" and "x86_64". Without
    // a dash both parts would be the whole key.
    const auto dash = platform.find('-');
    replaceAll(endpoint, "{{target}}", platform.substr(0, dash));
    replaceAll(endpoint, "{{arch}}", platform.substr(dash + 1));
    replaceAll(endpoint, "{{current_version}}", currentVersion);
    return endpoint;
}

std::string osErrorText(int error) { return std::system_category().message(error); }

// A hidden work folder beside the installed one, removed again unless released.
class WorkFolder final {
public:
    static Result<WorkFolder> create(const InstalledApplication& installed)
    {
        // mkdtemp replaces the six X characters in place, so afterwards the pattern holds the real
        // path. The prefix puts the folder beside the installed one, normally on the same file
        // system, which the later renames need.
        std::string pattern = installed.workFolderPrefix().string() + "XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return Error{messages::installFailed(osErrorText(errno))};
        return WorkFolder(pattern);
    }
    // A moved-from path is not guaranteed to be empty. Without the clear, the old object's
    // destructor could delete the folder its new owner still uses.
    WorkFolder(WorkFolder&& other) noexcept : m_path(std::move(other.m_path)) { other.m_path.clear(); }
    WorkFolder(const WorkFolder&) = delete;
    // An empty path means the folder was moved to another owner or kept, so there is nothing to
    // delete. Errors are dropped because a destructor cannot report them.
    ~WorkFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }
    // Keeps the folder on disk (it still holds the replaced version).
    void keep() { m_path.clear(); }

private:
    explicit WorkFolder(std::filesystem::path path) : m_path(std::move(path)) {}
    std::filesystem::path m_path;
};

Status downloadArchive(const std::string& url, const std::filesystem::path& target)
{
    // O_EXCL makes the call fail if the file already exists, and mode 0600 leaves the archive to
    // the current user alone.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return Error{messages::installFailed(osErrorText(errno))};
    auto status = httpGetIntoFile(url, fd);
    // Closed before the first return below, so no error path leaks the descriptor. The result is
    // kept because a delayed write error may show up only at close.
    const bool closed = ::close(fd) == 0;
    if (!status)
        return status.error();
    if (!isSuccessStatus(status.value()))
        return Error{messages::downloadFailed(statusText(status.value()))};
    if (!closed)
        return Error{messages::installFailed(osErrorText(errno))};
    return ok();
}

}  // namespace

DesktopUpdater::DesktopUpdater(UpdaterSettings configured, std::string currentVersion,
    std::optional<InstalledApplication> installed, RestartApplication restart)
    : m_configured(std::move(configured))
    , m_currentVersion(std::move(currentVersion))
    , m_installed(std::move(installed))
    , m_restart(std::move(restart))
{
}

// The address is parsed after the placeholders are filled in, so the check applies to exactly what
// will be requested. The first problem found is the one reported: settings, then address, then
// key.
Result<DesktopUpdater::Source> DesktopUpdater::buildSource() const
{
    auto settings = checkedUpdaterSettings(m_configured);
    if (!settings)
        return settings.error();
    auto endpoint = parseAbsoluteUrl(substitutedEndpoint(settings->endpoint, m_currentVersion));
    if (!endpoint)
        return Error{messages::invalidEndpoint(endpoint.error().message)};
    auto key = MinisignPublicKey::parse(settings->publicKey);
    if (!key)
        return Error{messages::invalidPublicKey(key.error().message)};
    return Source{key.value(), endpoint->href};
}

Result<std::optional<DesktopUpdater::Offer>> DesktopUpdater::fetchNewerRelease(const Source& source) const
{
    auto response = httpGetText(source.endpoint);
    if (!response)
        return response.error();
    // 204 says there is no update and carries no body, so it must be caught before the manifest is
    // parsed.
    if (response->status == 204)
        return std::optional<Offer>{};
    if (!isSuccessStatus(response->status))
        return Error{messages::manifestRequestFailed(statusText(response->status))};
    auto release = parseUpdateManifest(response->body, updatePlatformKey());
    if (!release)
        return release.error();
    const auto offered = SemanticVersion::parse(release->version);
    if (!offered)
        return Error{messages::invalidVersion(release->version)};
    const auto running = SemanticVersion::parse(m_currentVersion);
    if (!running)
        return Error{messages::invalidVersion(m_currentVersion)};
    // An equal or older version is no offer: running 1.2.0, a manifest with 1.2.0 or 1.1.9 yields
    // nothing.
    if (!(*offered > *running))
        return std::optional<Offer>{};
    return std::optional<Offer>{Offer{std::move(release).value()}};
}

Result<std::optional<DesktopUpdate>> DesktopUpdater::check() const
{
    auto source = buildSource();
    if (!source)
        return source.error();
    auto offer = fetchNewerRelease(source.value());
    if (!offer)
        return offer.error();
    if (!offer.value())
        return std::optional<DesktopUpdate>{};
    const UpdateRelease& release = offer.value()->release;
    return std::optional<DesktopUpdate>{DesktopUpdate{release.version, m_currentVersion, release.notes}};
}

Result<InstallOutcome> DesktopUpdater::install() const
{
    // Held over the fetch as well, so a caller that had to wait reads the manifest only after the
    // earlier install has finished.
    std::lock_guard lock(m_installMutex);
    auto source = buildSource();
    if (!source)
        return source.error();
    auto offer = fetchNewerRelease(source.value());
    if (!offer)
        return offer.error();
    if (!offer.value())
        return InstallOutcome::NothingToInstall;
    if (auto replaced = replaceInstallation(*offer.value(), source.value()); !replaced)
        return replaced.error();
    return InstallOutcome::Restarting;
}

// Up to the first folder exchange everything happens inside the work folder, so a failure there
// only discards that folder. From the exchange on, the order of steps decides where the old
// version lies and how it can come back.
Status DesktopUpdater::replaceInstallation(const Offer& offer, const Source& source) const
{
    if (!m_installed)
        return Error{std::string(messages::kNotAnInstalledApplication)};
    const InstalledApplication& installed = *m_installed;
    // An unreadable signature ends the install before anything is downloaded.
    const auto signature = MinisignSignature::parse(offer.release.signature);
    if (!signature)
        return Error{messages::signatureRefused(signature.error().message)};
    auto work = WorkFolder::create(installed);  // removed on every way out unless kept
    if (!work)
        return work.error();

    const std::filesystem::path archive = work->path() / "archive";
    if (auto downloaded = downloadArchive(offer.release.url, archive); !downloaded)
        return downloaded;
    // Must come before unpacking, so that an archive not signed with the configured key never
    // reaches the unpacker.
    if (auto verified = verifyMinisign(source.key, signature.value(), archive); !verified)
        return Error{messages::signatureRefused(verified.error().message)};

    const std::filesystem::path staged = work->path() / "app";
    std::error_code error;
    std::filesystem::create_directory(staged, error);
    if (error)
        return Error{messages::installFailed(error.message())};
    if (auto unpacked = unpackUpdateArchive(archive, staged); !unpacked)
        return Error{messages::archiveBroken(unpacked.error().message)};
    // An archive with another layout is caught here, before the swap could install a folder with
    // nothing to start.
    if (!std::filesystem::is_regular_file(staged / installed.binary, error))
        return Error{messages::archiveBroken("the archive does not contain " + installed.binary.string())};

    // One swap puts the new folder in place; the old one moves aside and waits for the new
    // version to start.
    std::filesystem::remove_all(installed.previousFolder(), error);
    // After this call the names have traded contents: `staged` holds the old version and the
    // installed folder the new one.
    if (auto swapped = exchangeFolders(staged, installed.folder); !swapped)
        return Error{messages::installFailed(swapped.error().message)};
    std::filesystem::path previous = installed.previousFolder();
    // Takes the old version out of the work folder, which is deleted on return. The earlier
    // remove_all matters here, as a rename onto a folder that is not empty fails. If the move
    // fails, the old version simply stays in `staged`.
    std::filesystem::rename(staged, previous, error);
    if (error)
        previous = staged;

    // A missing restart routine counts as a failed restart, so the swap is undone in that case
    // too.
    const Status restarted = m_restart ? m_restart(installed.binaryPath()) : Status(Error{"no restart routine"});
    if (restarted) {
        // The old version still lies in the work folder, so its deletion is called off;
        // removeReplacedInstallation finds the folder later by its prefix.
        if (previous == staged)
            work.value().keep();
        return ok();
    }
    // The new version did not start: the old one goes back in place.
    if (auto restored = exchangeFolders(previous, installed.folder); !restored)
        return Error{messages::restartFailed(restarted.error().message + "; " + restored.error().message)};
    // After the swap back, `previous` holds the new version that failed to start, so this deletes
    // that one and not the restored one.
    std::filesystem::remove_all(previous, error);
    return Error{messages::restartFailed(restarted.error().message)};
}

}  // namespace braxo
