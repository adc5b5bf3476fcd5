#pragma once

#include <filesystem>

#include "common/result.h"

namespace braxo {

// Unpacks a tar archive (gzip, xz, bzip2 or zstd compressed, or plain) into the existing empty
// folder `destination`, keeping permissions and times. Only files, folders and links are taken:
// entries with absolute paths or ".." components, links (symbolic or hard) that point outside
// the folder, and devices, pipes and sockets are refused, and nothing is written through a link.
// The failure names the reason; `destination` may then hold part of the archive and is the
// caller's to remove.
[[nodiscard]] Status unpackUpdateArchive(const std::filesystem::path& archive, const std::filesystem::path& destination);

}  // namespace braxo
