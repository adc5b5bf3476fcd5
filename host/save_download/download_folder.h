#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace braxo {

// Saved downloads go to this folder under the user's downloads folder.
inline constexpr std::string_view kDownloadFolderName = "BraxoDesk";

// The user's downloads folder: on Linux XDG_DOWNLOAD_DIR (from the environment, else from
// $XDG_CONFIG_HOME/user-dirs.dirs or ~/.config/user-dirs.dirs), else ~/Downloads; on macOS
// ~/Downloads. Nothing when the home folder is unknown.
[[nodiscard]] std::optional<std::filesystem::path> userDownloadsFolder();

// XDG_DOWNLOAD_DIR as a user-dirs.dirs file sets it ("$HOME/Downloads" or an absolute path);
// nothing when the file does not set it, sets it to the home folder itself (switched off) or to a
// relative path.
[[nodiscard]] std::optional<std::filesystem::path> downloadDirFromUserDirs(
    std::string_view userDirsFile, const std::filesystem::path& home);

}  // namespace braxo
