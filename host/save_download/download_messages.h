#pragma once

#include <string>
#include <string_view>

// The texts save_download and open_downloaded_file answer with, in one place. Failures of the
// URL parser, the HTTP client and the OS carry their own texts.
namespace braxo::download_messages {

inline constexpr std::string_view kUnknownPath = "unknown path";
inline constexpr std::string_view kOutsideDownloadFolder = "path is outside the download folder";

[[nodiscard]] inline std::string unsupportedScheme(std::string_view scheme)
{
    return "unsupported url scheme: " + std::string(scheme);
}
[[nodiscard]] inline std::string downloadFailed(std::string_view statusText)
{
    return "download failed: " + std::string(statusText);
}

}  // namespace braxo::download_messages
