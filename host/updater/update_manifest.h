#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace braxo {

// This build's entry in the manifest's `platforms` object: "linux-x86_64" here,
// "darwin-aarch64" on Apple silicon.
[[nodiscard]] std::string_view updatePlatformKey();

// What an update manifest offers this platform.
struct UpdateRelease final {
    std::string version;
    std::optional<std::string> notes;
    std::optional<std::string> pubDate;
    std::string url;        // the archive's address
    std::string signature;  // the archive's minisign signature
};

// Reads a manifest ({"version", "notes"?, "pub_date"?, "platforms": {key: {"url", "signature"}}})
// and picks the entry of `platformKey`. Unknown keys are allowed (the format may grow).
// Failures answer the facility's texts: "the `url` field was not set on the updater response",
// "the platform `<key>` was not found on the response `platforms` object", ...
[[nodiscard]] Result<UpdateRelease> parseUpdateManifest(std::string_view body, std::string_view platformKey);

}  // namespace braxo
