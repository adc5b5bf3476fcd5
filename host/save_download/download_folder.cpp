/*
 * Finds the user's downloads folder by trying sources in a fixed order and taking the first that
 * gives a usable path. Except on macOS, the environment comes first, then the user-dirs.dirs file,
 * whose text is parsed by a function that touches no disk. The last resort, and the only source on
 * macOS, is Downloads under the home folder, which is taken from HOME or else the user database.
 */
#include "save_download/download_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace braxo {

namespace {

std::optional<std::filesystem::path> homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return std::filesystem::path(entry->pw_dir);
    return std::nullopt;
}

std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // An empty or relative value counts as unset.
    if (!value || !*value || !std::filesystem::path(value).is_absolute())
        return std::nullopt;
    return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> downloadDirFromUserDirs(std::string_view file, const std::filesystem::path& home)
{
    constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=";
    std::optional<std::filesystem::path> found;
    while (!file.empty()) {
        const auto end = file.find('\n');
        std::string_view line = file.substr(0, end);
        file = end == std::string_view::npos ? std::string_view{} : file.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.starts_with(kKey))
            continue;
        std::string_view value = line.substr(kKey.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.remove_suffix(1);
        if (value.size() < 2 || value.front() != '"' || value.back() != '"')
            continue;
        value = value.substr(1, value.size() - 2);
        std::filesystem::path path;
        // With home /home/u, "$HOME/Files" becomes /home/u/Files; 5 is the length of "$HOME".
        if (value.starts_with("$HOME"))
            path = home.string() + std::string(value.substr(5));
        else
            path = std::string(value);
        // Home is compared with and without a trailing slash because normalizing keeps one:
        // "$HOME/" gives /home/u/, not /home/u. The last quoted value wins, so one that names home
        // or is relative also cancels a folder set by an earlier line.
        if (!path.is_absolute() || path.lexically_normal() == home.lexically_normal()
            || path.lexically_normal() == (home / "").lexically_normal())
            found.reset();
        else
            found = path;
    }
    return found;
}

std::optional<std::filesystem::path> userDownloadsFolder()
{
    const auto home = homeFolder();
#if !defined(__APPLE__)
    // Tried before the home check, so it works even when the home folder is unknown.
    if (const auto fromEnvironment = absoluteFromEnvironment("XDG_DOWNLOAD_DIR"))
        return fromEnvironment;
    if (!home)
        return std::nullopt;
    const auto config = absoluteFromEnvironment("XDG_CONFIG_HOME").value_or(*home / ".config");
    std::ifstream in(config / "user-dirs.dirs");
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        // The parser's view into the temporary string is used only during this call; the path it
        // returns owns its text.
        if (const auto configured = downloadDirFromUserDirs(text.str(), *home))
            return configured;
    }
#endif
    if (!home)
        return std::nullopt;
    return *home / "Downloads";
}

}  // namespace braxo
