#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "save_download/opener.h"

namespace braxo {

// Answers the user's downloads folder, or nothing when the platform does not report one.
using DownloadsFolderLocator = std::function<std::optional<std::filesystem::path>()>;

// The owner behind save_download and open_downloaded_file: fetches a URL into the download
// folder (the user's downloads folder joined with "BraxoDesk") and opens saved files there.
//
// Thread-safety: holds no mutable state; any number of saves and opens may run at once on any
// threads. Both block the calling thread (network and disk): call them from a worker pool.
class DownloadSaver final {
public:
    DownloadSaver(DownloadsFolderLocator locateDownloads, std::shared_ptr<Opener> opener);

    // Fetches `url` (http or https) into the download folder under the sanitized `fileName`,
    // never overwriting: a taken name gets " (1)", " (2)", ... The name is claimed before the
    // transfer starts; the body streams into a hidden file in the folder that is renamed onto the
    // claimed name once it is complete, so a failed transfer leaves nothing under that name.
    // Answers the saved file's full path (invalid UTF-8 replaced) or the failure's text.
    [[nodiscard]] Result<std::string> save(std::string_view url, std::string_view fileName) const;

    // Writes `text` (a file the page made itself, such as a key file) into the download folder
    // under the sanitized `fileName`, with the same naming and hidden-file rename as `save`, and
    // readable by its owner only. Answers the saved file's full path or the failure's text.
    [[nodiscard]] Result<std::string> saveText(std::string_view text, std::string_view fileName) const;

    // Opens `path` with the system when it resolves (links and ".." followed) to a file inside
    // the download folder; else "path is outside the download folder".
    [[nodiscard]] Status open(std::string_view path) const;

    // The download folder, or "unknown path" when the downloads folder is not known.
    [[nodiscard]] Result<std::filesystem::path> downloadFolder() const;

private:
    DownloadsFolderLocator m_locateDownloads;
    std::shared_ptr<Opener> m_opener;
};

}  // namespace braxo
