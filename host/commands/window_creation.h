#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commands/host_event_sink.h"
#include "common/result.h"

namespace braxo {

// A window a page asked the shell to create, checked and with every setting decoded. Sizes and
// positions are logical pixels.
struct WindowCreation final {
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };

    std::string label;
    std::string url;  // the page, with its query or fragment
    std::optional<std::string> title;
    std::optional<Size> size;
    std::optional<Size> minimumSize;
    std::optional<Point> position;
    bool decorations = true;
    bool transparent = false;
    bool shadow = true;
    bool alwaysOnTop = false;
    bool skipTaskbar = false;
    bool focus = true;
    bool visible = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool backgroundThrottling = true;

    bool operator==(const WindowCreation&) const = default;
};

// Decodes `webview.create_webview_window` from window `caller`. Only the pop-out (created by the
// main window, showing call-mini.html) and the toast window (created by the notification service,
// showing notification.html) may be created; each only by its creator and only on its own page.
// A setting of the wrong type is refused with a message naming it; a size is raised to the
// minimum size when both are given. Pure: touches no window.
[[nodiscard]] Result<WindowCreation> decodeWindowCreation(std::string_view caller, const Json& args);

}  // namespace braxo
