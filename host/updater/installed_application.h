#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace braxo {

// Where the running application is installed: one folder the update replaces as a whole
// (<prefix>/braxo-desk on Linux, BraxoDesk.app on macOS) and the program inside it.
struct InstalledApplication final {
    std::filesystem::path folder;  // absolute
    std::filesystem::path binary;  // relative to `folder`: "bin/braxo-desk", "Contents/MacOS/BraxoDesk"

    [[nodiscard]] std::filesystem::path binaryPath() const { return folder / binary; }
    // Where the replaced version waits until the new one has started: ".<folder name>.previous"
    // beside the folder.
    [[nodiscard]] std::filesystem::path previousFolder() const;
    // The prefix of the hidden work folders an update unpacks into, beside the folder.
    [[nodiscard]] std::filesystem::path workFolderPrefix() const;
};

// The installation `executable` belongs to: <prefix>/<packageName>/bin/<name> on Linux,
// <folder>.app/Contents/MacOS/<name> on macOS; nothing for any other layout — a build tree, or a
// program in a shared folder such as /usr/bin, whose parent must never be replaced as a whole.
[[nodiscard]] std::optional<InstalledApplication> installedApplicationOf(
    const std::filesystem::path& executable, std::string_view packageName);

// Removes what an earlier update left beside the folder: the replaced version and unfinished work
// folders. Called once the application has started, so the replaced version is no longer needed.
void removeReplacedInstallation(const InstalledApplication& application);

}  // namespace braxo
