#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "commands/host_event_sink.h"
#include "tray/notification_tray_state.h"
#include "tray/tray_menu.h"
#include "tray/tray_view.h"

namespace braxo {

inline constexpr const char* kNotificationTrayEvent = "braxo:notification-tray";

// What the tray's menu items and icon do outside the tray.
struct NotificationTrayActions final {
    std::function<void()> focusMainWindow;  // show, un-minimize, focus, publish the window state
    std::function<void()> quit;             // the explicit quit, then exit with status 0
};

// Pointer events on the tray icon; only the primary click does anything.
enum class TrayIconEvent { PrimaryClick, SecondaryClick, MiddleClick, DoubleClick, Enter, Move, Leave };

// The tray icon's menu and tooltip, driven by the tray state the service window sends, and what
// each menu choice does. Thread-safe; in the shell every call arrives on the event-loop thread.
class NotificationTray final {
public:
    // Shows the initial menu ("show", separator, "quit") and tooltip "BraxoDesk". A null view is
    // an icon that does not exist: setState then answers "notification tray is unavailable".
    // Throws std::runtime_error with the shell's text when the view refuses the initial menu.
    NotificationTray(std::shared_ptr<TrayView> view, std::shared_ptr<HostEventSink> events, NotificationTrayActions actions);

    // Validates `state` and, when it is accepted, replaces the whole menu and the tooltip. A
    // rejected state or a failed shell request leaves the previous menu and tooltip in place.
    [[nodiscard]] Status setState(const NotificationTrayState& state);

    // A menu choice by item id: "show" focuses the main window; "quit" quits; "logout-all" and
    // "organization:<id>" focus the main window, then send "braxo:notification-tray" to main.
    // Other ids are ignored. Delivery failures of the event are dropped.
    void menuItemChosen(std::string_view id);

    // A primary click focuses the main window; every other pointer event is ignored.
    void iconEvent(TrayIconEvent event);

    // The menu and tooltip last shown.
    [[nodiscard]] TrayMenu menu() const;
    [[nodiscard]] std::string tooltip() const;

private:
    void emitToMain(const Json& payload);

    std::shared_ptr<TrayView> m_view;
    std::shared_ptr<HostEventSink> m_events;
    NotificationTrayActions m_actions;
    mutable std::mutex m_mutex;  // guards the shown menu and tooltip, held across the view update
    TrayMenu m_menu;
    std::string m_tooltip;
};

}  // namespace braxo
