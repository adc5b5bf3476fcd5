/*
 * Answers from the file system as it is at the moment of the call, since both paths are resolved
 * on disk before they are compared.
 */
#include "save_download/inside_folder.h"

#include <algorithm>
#include <system_error>

namespace braxo {

std::optional<std::filesystem::path> canonicalInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    if (path.empty())
        return std::nullopt;
    std::error_code error;
    const auto canonicalPath = std::filesystem::canonical(path, error);
    if (error)
        return std::nullopt;
    const auto canonicalFolder = std::filesystem::canonical(folder, error);
    if (error)
        return std::nullopt;
    // The folder holds the path when all its components matched: "/d/Desk" against "/d/Desk-x/a"
    // stops at "Desk" and is refused. The folder itself passes too.
    const auto differ = std::mismatch(canonicalFolder.begin(), canonicalFolder.end(), canonicalPath.begin(), canonicalPath.end());
    if (differ.first != canonicalFolder.end())
        return std::nullopt;
    return canonicalPath;
}

}  // namespace braxo
