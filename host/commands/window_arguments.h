#pragma once

#include <cstdint>
#include <optional>

#include "common/result.h"
#include "common/strict_json.h"

namespace braxo {

// The numbers of the window setters, checked before they reach the window system: finite, whole
// where they count something, and within what a screen can hold. A page's number is never cast
// unchecked (a huge or NaN value would otherwise turn into an arbitrary integer).
struct WindowSizeArgument final {
    int width;
    int height;
};
struct WindowPositionArgument final {
    int x;
    int y;
};

inline constexpr double kWindowCoordinateLimit = 100000;
inline constexpr std::int64_t kBadgeCountLimit = 1000000000;

// args[key] when it is a finite number.
[[nodiscard]] std::optional<double> finiteNumberArgument(const Json& args, const char* key);

// window.set_size {width, height}: logical pixels from 1 to 100000, rounded.
[[nodiscard]] Result<WindowSizeArgument> decodeWindowSize(const Json& args);
// window.set_position {x, y}: logical pixels from -100000 to 100000, rounded.
[[nodiscard]] Result<WindowPositionArgument> decodeWindowPosition(const Json& args);
// window.set_badge_count {count}: a whole number from 0 to 10^9, or null (or absent) for no badge.
[[nodiscard]] Result<std::optional<std::int64_t>> decodeBadgeCount(const Json& args);

}  // namespace braxo
