#pragma once

#include <filesystem>

#include "common/result.h"

namespace braxo {

// Start at login as a per-user entry: an XDG autostart desktop file on Linux
// (~/.config/autostart/braxo-desk.desktop), a launch agent property list on macOS
// (~/Library/LaunchAgents/com.braxo.desk.plist). No extra launch arguments.
class AutostartEntry final {
public:
    // `directory` is where the entry lives; `executable` is what it starts.
    AutostartEntry(std::filesystem::path directory, std::filesystem::path executable);

    // The platform's per-user directory for the current user.
    [[nodiscard]] static std::filesystem::path defaultDirectory();

    [[nodiscard]] Status enable() const;
    [[nodiscard]] Status disable() const;
    [[nodiscard]] bool isEnabled() const;
    [[nodiscard]] std::filesystem::path entryPath() const;

private:
    std::filesystem::path m_directory;
    std::filesystem::path m_executable;
};

}  // namespace braxo
