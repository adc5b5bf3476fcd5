#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace braxo {

// Reads the whole file. Missing file: an empty optional; any other failure: the I/O error's text.
[[nodiscard]] Result<std::optional<std::string>> readWholeFile(const std::filesystem::path& path);

// Replaces `path` with `contents` so that a reader, or the next start after a crash, sees either
// the whole old file or the whole new one:
// a temp file ".<name>.<pid>.<sequence>.tmp" beside it (created exclusively, so two writers never
// share one), written and fully synced, renamed over `path`, then the directory synced so the
// rename itself survives a power loss. The parent directory is created when missing. On failure
// the temp file is removed and the error is the I/O error's text; a failure of the final
// directory sync is reported although the new file is already in place.
// `fallbackName` stands in for a file name that is not valid UTF-8; `mode` is the new file's
// permission bits before the process's file-creation mask.
[[nodiscard]] Status replaceFileDurably(
    const std::filesystem::path& path, std::string_view contents, std::string_view fallbackName, unsigned mode = 0666);

// The temp name the next write of `fileName` would use in this process with sequence number `sequence`.
[[nodiscard]] std::string durableTempName(std::string_view fileName, std::uint64_t sequence);

}  // namespace braxo
