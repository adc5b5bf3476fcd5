#pragma once

#include <filesystem>
#include <string>

#include "updater/updater_settings.h"

namespace braxo {

// What `braxo-desk --version` prints: the package name and version, then how this copy is
// updated — from the signed archives the build names, or not at all by itself because the build
// names no update settings (the settings' own message) or because `executable` is not in an
// application folder (<prefix>/braxo-desk/bin, e.g. a package's /usr/bin), which the package
// manager that put it there updates. A development build says so on a last line.
[[nodiscard]] std::string versionText(
    const UpdaterSettings& configured, const std::filesystem::path& executable, bool developmentBuild);

}  // namespace braxo
