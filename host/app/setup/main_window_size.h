#pragma once

#include <optional>

namespace braxo {

struct MonitorWorkArea final {
    int physicalWidth = 0;
    int physicalHeight = 0;
    double scaleFactor = 1.0;
};

struct LogicalSize final {
    int width = 0;
    int height = 0;
    bool operator==(const LogicalSize&) const = default;
};

inline constexpr LogicalSize kDeclaredMainWindowSize{1440, 760};

// The main window's start size: the work area in logical pixels, capped at 1440 x 760;
// 1440 x 760 when no monitor is known.
[[nodiscard]] LogicalSize mainWindowStartSize(const std::optional<MonitorWorkArea>& monitor);

}  // namespace braxo
