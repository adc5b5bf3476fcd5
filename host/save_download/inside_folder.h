#pragma once

#include <filesystem>
#include <optional>

namespace braxo {

// `path` resolved to its canonical absolute form (links followed, ".." applied) when that lies
// in `folder` (also canonical), component by component; nothing when either cannot be resolved
// (for example the file no longer exists) or the path leads elsewhere.
[[nodiscard]] std::optional<std::filesystem::path> canonicalInsideFolder(
    const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace braxo
