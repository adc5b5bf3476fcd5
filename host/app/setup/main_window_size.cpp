#include "app/setup/main_window_size.h"

#include <algorithm>
#include <cmath>

namespace braxo {

LogicalSize mainWindowStartSize(const std::optional<MonitorWorkArea>& monitor)
{
    if (!monitor)
        return kDeclaredMainWindowSize;
    const double scale = std::max(monitor->scaleFactor, 0.01);
    const auto logical = [scale](int physical, int cap) {
        const double value = std::max(static_cast<double>(physical) / scale, 1.0);
        return static_cast<int>(std::min(value, static_cast<double>(cap)));
    };
    return {logical(monitor->physicalWidth, kDeclaredMainWindowSize.width),
        logical(monitor->physicalHeight, kDeclaredMainWindowSize.height)};
}

}  // namespace braxo
