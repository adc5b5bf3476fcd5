/*
 * Decides whether one window may create another and turns the JSON settings into a WindowCreation.
 * The label and caller are matched against a fixed table first, then the url against that row's
 * page, and after that the title, flags, throttling and number pairs are decoded. The first
 * problem found ends the work with its message, so the order of the checks decides which error a
 * page sees. Settings that are absent or null keep the defaults of WindowCreation.
 */
#include "commands/window_creation.h"

#include <algorithm>
#include <cmath>

namespace braxo {

namespace {

// The only windows a page may create, which window may create each, and the page it shows.
struct CreatableWindow {
    // Looked up by exact match; a label without a row here cannot be created by any caller.
    std::string_view label;
    std::string_view creator;
    std::string_view page;
};
constexpr CreatableWindow kCreatableWindows[] = {
    {"braxo-call-pip", "main", "call-mini.html"},
    {"braxo-toast", "notification-service", "notification.html"},
};

std::string settingError(std::string_view key, std::string_view what)
{
    return "webview.create_webview_window: " + std::string(key) + " must be " + std::string(what);
}

// Absent and null both give the fallback, while values such as "yes" or 0 are refused, not
// converted.
Result<bool> flag(const Json& args, std::string_view key, bool fallback)
{
    const auto found = args.find(key);
    if (found == args.end() || found->is_null())
        return fallback;
    if (!found->is_boolean())
        return Error{settingError(key, "true or false")};
    return found->get<bool>();
}

// A pair of numbers given together or not at all; `positive` for sizes.
Result<std::optional<std::pair<int, int>>> pair(const Json& args, std::string_view first, std::string_view second,
    bool positive)
{
    const auto a = args.find(first);
    const auto b = args.find(second);
    const bool hasA = a != args.end() && !a->is_null();
    const bool hasB = b != args.end() && !b->is_null();
    // Null counts as absent, so two nulls mean the pair was not given, and one null beside a
    // number is an incomplete pair.
    if (!hasA && !hasB)
        return std::optional<std::pair<int, int>>{};
    const std::string both = std::string(first) + " and " + std::string(second);
    if (!hasA || !hasB || !a->is_number() || !b->is_number())
        return Error{"webview.create_webview_window: " + both + " must be numbers given together"};
    const double x = a->get<double>();
    const double y = b->get<double>();
    constexpr double kLimit = 100000;
    // Checked on the doubles, since casting a value such as 1e12 to int would be undefined. Sizes
    // must be at least 1 before rounding; positions may be zero or negative.
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > kLimit || std::abs(y) > kLimit || (positive && (x < 1 || y < 1)))
        return Error{"webview.create_webview_window: " + both + " are out of range"};
    return std::optional<std::pair<int, int>>{{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))}};
}

}  // namespace

Result<WindowCreation> decodeWindowCreation(std::string_view caller, const Json& args)
{
    if (!args.is_object())
        return Error{"webview.create_webview_window needs an object of settings"};
    const auto labelIt = args.find("label");
    // A label that is missing or not a string becomes empty, matches no row and is refused below.
    const std::string label = labelIt != args.end() && labelIt->is_string() ? labelIt->get<std::string>() : std::string();
    const auto kind = std::find_if(std::begin(kCreatableWindows), std::end(kCreatableWindows),
        [&](const CreatableWindow& w) { return w.label == label; });
    // The end test must come first, because kind may only be dereferenced when a row was found.
    if (kind == std::end(kCreatableWindows) || caller != kind->creator)
        return Error{"window " + label + " cannot be created by window " + std::string(caller)};

    WindowCreation out;
    out.label = label;
    const std::string page(kind->page);
    out.url = page;
    if (const auto url = args.find("url"); url != args.end() && !url->is_null()) {
        // A url that is not a string becomes empty, which cannot match the page and is refused
        // with the same message.
        const std::string given = url->is_string() ? url->get<std::string>() : std::string();
        // The page name must be the whole url or be followed directly by '?' or '#'. A bare prefix
        // test would also let "call-mini.html.evil" through.
        if (given != page && !given.starts_with(page + "?") && !given.starts_with(page + "#"))
            return Error{"window " + label + " shows only " + page};
        out.url = given;
    }
    if (const auto title = args.find("title"); title != args.end() && !title->is_null()) {
        if (!title->is_string())
            return Error{settingError("title", "a string")};
        out.title = title->get<std::string>();
    }

    struct FlagSetting {
        std::string_view key;
        bool WindowCreation::*field;
    };
    // Pairs each JSON key with the field it sets; a new flag needs a row here to be read.
    constexpr FlagSetting kFlags[] = {
        {"decorations", &WindowCreation::decorations}, {"transparent", &WindowCreation::transparent},
        {"shadow", &WindowCreation::shadow}, {"alwaysOnTop", &WindowCreation::alwaysOnTop},
        {"skipTaskbar", &WindowCreation::skipTaskbar}, {"focus", &WindowCreation::focus},
        {"visible", &WindowCreation::visible}, {"resizable", &WindowCreation::resizable},
        {"maximizable", &WindowCreation::maximizable}, {"minimizable", &WindowCreation::minimizable},
    };
    for (const auto& setting : kFlags) {
        // The field still holds its default at this point and serves as the fallback.
        auto value = flag(args, setting.key, out.*setting.field);
        if (!value)
            return value.error();
        out.*setting.field = *value;
    }

    if (const auto throttling = args.find("backgroundThrottling"); throttling != args.end() && !throttling->is_null()) {
        const std::string value = throttling->is_string() ? throttling->get<std::string>() : std::string();
        if (value != "disabled" && value != "suspend" && value != "throttle")
            return Error{settingError("backgroundThrottling", "\"disabled\", \"suspend\" or \"throttle\"")};
        // "suspend" and "throttle" both become true; the difference between them is not kept.
        out.backgroundThrottling = value != "disabled";
    }

    auto size = pair(args, "width", "height", true);
    if (!size)
        return size.error();
    auto minimum = pair(args, "minWidth", "minHeight", true);
    if (!minimum)
        return minimum.error();
    auto position = pair(args, "x", "y", false);
    if (!position)
        return position.error();
    // The result was checked above, so this tests the optional inside it: whether the pair was
    // given. The minimum is stored before the size because the size is compared with it below.
    if (*minimum)
        out.minimumSize = WindowCreation::Size{(*minimum)->first, (*minimum)->second};
    if (*size) {
        out.size = WindowCreation::Size{(*size)->first, (*size)->second};
        if (out.minimumSize) {
            // Width and height are raised separately: 300 by 200 with a minimum of 288 by 224
            // becomes 300 by 224. A minimum without a size leaves the size unset.
            out.size->width = std::max(out.size->width, out.minimumSize->width);
            out.size->height = std::max(out.size->height, out.minimumSize->height);
        }
    }
    if (*position)
        out.position = WindowCreation::Point{(*position)->first, (*position)->second};
    return out;
}

}  // namespace braxo
