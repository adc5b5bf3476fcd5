#pragma once

#include <filesystem>

#include "common/result.h"

namespace braxo {

// Swaps two folders on the same file system in one step, so a reader sees either the old or the
// new content under each name and never a missing one. Where the file system cannot swap
// atomically, three renames are used and undone on failure. The failure is the OS error's text.
[[nodiscard]] Status exchangeFolders(const std::filesystem::path& first, const std::filesystem::path& second);

}  // namespace braxo
