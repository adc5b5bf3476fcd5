/*
 * Turns the JSON arguments of the window setters into bounded integers. Each number passes through
 * finiteNumberArgument, then a range check, and only then a cast, so the conversion to an integer
 * cannot overflow.
 */
#include "commands/window_arguments.h"

#include <cmath>

namespace braxo {

namespace {

// A missing number counts as out of range, which lets callers dereference it once this has
// returned true.
bool within(std::optional<double> value, double low, double high)
{
    return value && *value >= low && *value <= high;
}

}  // namespace

std::optional<double> finiteNumberArgument(const Json& args, const char* key)
{
    const auto found = args.find(key);
    // Numbers in quotes are not converted: "400" is treated like a missing key.
    if (found == args.end() || !found->is_number())
        return std::nullopt;
    const double value = found->get<double>();
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

Result<WindowSizeArgument> decodeWindowSize(const Json& args)
{
    const auto width = finiteNumberArgument(args, "width");
    const auto height = finiteNumberArgument(args, "height");
    // The range applies before rounding, so 0.6 is refused although it would round to 1.
    if (!within(width, 1, kWindowCoordinateLimit) || !within(height, 1, kWindowCoordinateLimit))
        return Error{"window.set_size needs width and height from 1 to 100000"};
    return WindowSizeArgument{static_cast<int>(std::lround(*width)), static_cast<int>(std::lround(*height))};
}

Result<WindowPositionArgument> decodeWindowPosition(const Json& args)
{
    const auto x = finiteNumberArgument(args, "x");
    const auto y = finiteNumberArgument(args, "y");
    if (!within(x, -kWindowCoordinateLimit, kWindowCoordinateLimit) || !within(y, -kWindowCoordinateLimit, kWindowCoordinateLimit))
        return Error{"window.set_position needs x and y from -100000 to 100000"};
    return WindowPositionArgument{static_cast<int>(std::lround(*x)), static_cast<int>(std::lround(*y))};
}

Result<std::optional<std::int64_t>> decodeBadgeCount(const Json& args)
{
    const auto found = args.find("count");
    // No count is a success holding an empty optional, distinct from the error below.
    if (found == args.end() || found->is_null())
        return std::optional<std::int64_t>();
    const auto count = finiteNumberArgument(args, "count");
    // The bounds come first because they also rule out an empty count before it is dereferenced;
    // 1.5 then fails as its floor is 1.
    if (!within(count, 0, static_cast<double>(kBadgeCountLimit)) || *count != std::floor(*count))
        return Error{"window.set_badge_count needs a whole count of zero or more, or null"};
    return std::optional<std::int64_t>(static_cast<std::int64_t>(*count));
}

}  // namespace braxo
