/*
 * Writes downloads and page-made texts into one folder so that unfinished content does not appear
 * under the final name. Both saves follow one path: find and create the folder, claim a free name,
 * fill a separate hidden file, then rename that over the claim; on failure the hidden file and the
 * claim are both removed. PartialFile owns the hidden file and its descriptor, and its destructor
 * does its share of that cleanup. Opening goes the other way: it takes a path and passes it on
 * only once it resolves inside the same folder.
 */
#include "save_download/download_saver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

#include "platform/http/absolute_url.h"
#include "platform/http/http_file_download.h"
#include "platform/http/http_status.h"
#include "save_download/download_folder.h"
#include "save_download/download_messages.h"
#include "save_download/file_name_rules.h"
#include "save_download/inside_folder.h"
#include "save_download/unique_destination.h"
#include "save_download/utf8_text.h"

namespace braxo {

namespace messages = download_messages;

namespace {

std::string osErrorText(int error) { return std::system_category().message(error); }

// A hidden file in the folder the body streams into; removed unless it was renamed into place.
class PartialFile final {
public:
    static Result<PartialFile> create(const std::filesystem::path& folder)
    {
        // The counter is shared by all threads, so names made in this process differ; the process
        // id and the random part help keep them apart from other processes and from leftovers.
        static std::atomic<unsigned long> sequence{0};
        thread_local std::mt19937_64 random{std::random_device{}()};
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto path = folder
                / (".braxo-download-" + std::to_string(::getpid()) + "-" + std::to_string(sequence++) + "-"
                    + std::to_string(random() % 1000000) + ".part");
            // O_EXCL makes open fail with EEXIST when the name exists, so an existing file is not
            // reused or truncated. The umask reduces the mode 0666.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                return PartialFile(path, fd);
            // Only a taken name is worth another try; an error such as a missing folder would just
            // come back.
            if (errno != EEXIST)
                return Error{osErrorText(errno)};
        }
        return Error{osErrorText(EEXIST)};
    }
    PartialFile(PartialFile&& other) noexcept : m_path(std::move(other.m_path)), m_fd(other.m_fd)
    {
        // The source gives up both members, or its destructor would close and delete the file the
        // new object now owns.
        other.m_path.clear();
        other.m_fd = -1;
    }
    PartialFile(const PartialFile&) = delete;
    ~PartialFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    [[nodiscard]] int fd() const { return m_fd; }

    // Closes the file and renames it onto `destination`, replacing the claimed empty file.
    Status moveTo(const std::filesystem::path& destination)
    {
        const int fd = m_fd;
        // Dropped before the close, so that the destructor cannot close the same number again
        // after another thread has been given it.
        m_fd = -1;
        // Some write errors surface only at close, so a failure here stops the rename.
        if (::close(fd) != 0)
            return Error{osErrorText(errno)};
        if (::rename(m_path.c_str(), destination.c_str()) != 0)
            return Error{osErrorText(errno)};
        // The hidden name is gone after the rename; an empty m_path tells the destructor there is
        // nothing to unlink.
        m_path.clear();
        return ok();
    }

private:
    PartialFile(std::filesystem::path path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    std::filesystem::path m_path;
    int m_fd = -1;
};

// Writes every byte, going on after partial writes and interruptions.
Status writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return Error{osErrorText(errno)};
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ok();
}

Status fetchInto(const std::string& url, const std::filesystem::path& folder, const std::filesystem::path& destination)
{
    auto partial = PartialFile::create(folder);
    if (!partial)
        return partial.error();
    auto status = httpGetIntoFile(url, partial.value().fd());
    if (!status)
        return status.error();
    // A reply such as 404 is still a completed exchange, so the status needs its own check;
    // returning destroys `partial` and removes its file.
    if (!isSuccessStatus(status.value()))
        return Error{messages::downloadFailed(statusText(status.value()))};
    return partial.value().moveTo(destination);
}

}  // namespace

DownloadSaver::DownloadSaver(DownloadsFolderLocator locateDownloads, std::shared_ptr<Opener> opener)
    : m_locateDownloads(std::move(locateDownloads))
    , m_opener(std::move(opener))
{
}

Result<std::filesystem::path> DownloadSaver::downloadFolder() const
{
    // Calling an empty std::function throws, so a missing locator is treated as an unknown folder.
    const auto downloads = m_locateDownloads ? m_locateDownloads() : std::nullopt;
    if (!downloads)
        return Error{std::string(messages::kUnknownPath)};
    std::error_code error;
    const auto absolute = std::filesystem::absolute(*downloads, error);
    return (error ? *downloads : absolute) / kDownloadFolderName;
}

Result<std::string> DownloadSaver::save(std::string_view url, std::string_view fileName) const
{
    auto folder = downloadFolder();
    if (!folder)
        return folder.error();
    // Parsed and checked before the folder is created, so a refused URL leaves nothing on disk.
    auto parsed = parseAbsoluteUrl(url);
    if (!parsed)
        return parsed.error();
    if (parsed->scheme != "http" && parsed->scheme != "https")
        return Error{messages::unsupportedScheme(parsed->scheme)};
    std::error_code error;
    std::filesystem::create_directories(folder.value(), error);
    if (error)
        return Error{error.message()};

    auto destination = reserveUniqueDestination(folder.value(), sanitizeFileName(fileName));
    if (!destination)
        return destination.error();
    // fetchInto renames as its last step, so when it fails the claimed name still stands for the
    // empty file and can be removed.
    if (auto fetched = fetchInto(parsed->href, folder.value(), destination.value()); !fetched) {
        ::unlink(destination.value().c_str());  // give the claimed name back
        return fetched.error();
    }
    return lossyUtf8(destination.value().string());
}

Result<std::string> DownloadSaver::saveText(std::string_view text, std::string_view fileName) const
{
    auto folder = downloadFolder();
    if (!folder)
        return folder.error();
    std::error_code error;
    std::filesystem::create_directories(folder.value(), error);
    if (error)
        return Error{error.message()};

    auto destination = reserveUniqueDestination(folder.value(), sanitizeFileName(fileName));
    if (!destination)
        return destination.error();
    // The lambda gathers the failures into one status, so the claim is given back in one place;
    // `partial` is already destroyed by then.
    auto written = [&]() -> Status {
        auto partial = PartialFile::create(folder.value());
        if (!partial)
            return partial.error();
        // A key file is a secret: only its owner may read it.
        if (::fchmod(partial.value().fd(), 0600) != 0)
            return Error{osErrorText(errno)};
        // The mode was narrowed while the file was still empty, and the rename keeps it.
        if (auto status = writeAll(partial.value().fd(), text); !status)
            return status;
        return partial.value().moveTo(destination.value());
    }();
    if (!written) {
        ::unlink(destination.value().c_str());  // give the claimed name back
        return written.error();
    }
    return lossyUtf8(destination.value().string());
}

Status DownloadSaver::open(std::string_view path) const
{
    auto folder = downloadFolder();
    if (!folder)
        return folder.error();
    // The opener gets the resolved path, the one that was checked, not the caller's spelling.
    const auto inside = canonicalInsideFolder(std::filesystem::path(path), folder.value());
    if (!inside)
        return Error{std::string(messages::kOutsideDownloadFolder)};
    return m_opener->open(*inside);
}

}  // namespace braxo
