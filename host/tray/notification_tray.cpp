/*
 * Keeps a tray icon's menu and tooltip in step with the application's state and turns menu choices
 * into actions. New state is validated, built into a menu and tooltip, shown by the view and only
 * then stored. Choices go the other way, by item id, to the callbacks and as events to the main
 * window. The mutex covers the stored menu and tooltip and the view call in setState; callbacks
 * and events run without it.
 */
#include "tray/notification_tray.h"

#include <stdexcept>

#include "commands/window_labels.h"

namespace braxo {

namespace {

constexpr std::string_view kUnavailable = "notification tray is unavailable";

Json logoutAllPayload()
{
    return Json{{"version", 1}, {"type", "logout-all"}};
}

Json organizationSelectedPayload(std::string_view organizationId)
{
    return Json{{"version", 1}, {"type", "organization-selected"},
        {"action", Json{{"type", "switch-organization"}, {"organizationId", organizationId}}}};
}

}  // namespace

NotificationTray::NotificationTray(
    std::shared_ptr<TrayView> view, std::shared_ptr<HostEventSink> events, NotificationTrayActions actions)
    : m_view(std::move(view))
    , m_events(std::move(events))
    , m_actions(std::move(actions))
    , m_menu(initialTrayMenu())
    , m_tooltip(kTrayTooltip)
{
    // Calling an empty std::function throws, so missing callbacks become no-ops and the handlers
    // need no checks.
    if (!m_actions.focusMainWindow)
        m_actions.focusMainWindow = [] {};
    if (!m_actions.quit)
        m_actions.quit = [] {};
    // A null view is accepted and reported later by setState, but a view that fails to show ends
    // construction with an exception.
    if (m_view) {
        if (const Status shown = m_view->show(m_menu, m_tooltip); !shown)
            throw std::runtime_error(shown.error().message);
    }
}

Status NotificationTray::setState(const NotificationTrayState& state)
{
    if (Status valid = validateNotificationTrayState(state); !valid)
        return valid;
    TrayMenu menu = buildTrayMenu(state);
    std::string tooltip = trayTooltip(state.totalUnread);

    // Held across show and the assignments, so that with concurrent calls the stored menu is the
    // one shown last.
    std::lock_guard lock(m_mutex);
    if (!m_view)
        return Error{std::string(kUnavailable)};
    if (Status shown = m_view->show(menu, tooltip); !shown)
        return shown;
    // Reached only when the view accepted the new content; after a failure the previous menu and
    // tooltip stay.
    m_menu = std::move(menu);
    m_tooltip = std::move(tooltip);
    return ok();
}

void NotificationTray::menuItemChosen(std::string_view id)
{
    // An id that matches no branch is ignored. For an organization, the text after the prefix is
    // sent on as its id, without a check against the current menu.
    if (id == tray_menu_ids::kShow) {
        m_actions.focusMainWindow();
    } else if (id == tray_menu_ids::kQuit) {
        m_actions.quit();
    } else if (id == tray_menu_ids::kLogoutAll) {
        // The window is brought forward before the event is sent; the organization branch keeps
        // the same order.
        m_actions.focusMainWindow();
        emitToMain(logoutAllPayload());
    } else if (id.starts_with(tray_menu_ids::kOrganizationPrefix)) {
        m_actions.focusMainWindow();
        emitToMain(organizationSelectedPayload(id.substr(tray_menu_ids::kOrganizationPrefix.size())));
    }
}

void NotificationTray::iconEvent(TrayIconEvent event)
{
    if (event == TrayIconEvent::PrimaryClick)
        m_actions.focusMainWindow();
}

TrayMenu NotificationTray::menu() const
{
    std::lock_guard lock(m_mutex);
    return m_menu;
}

std::string NotificationTray::tooltip() const
{
    std::lock_guard lock(m_mutex);
    return m_tooltip;
}

void NotificationTray::emitToMain(const Json& payload)
{
    // Without a sink the event is dropped, though the window has already been focused.
    if (!m_events)
        return;
    try {
        m_events->emitTo(std::string(window_labels::kMain), kNotificationTrayEvent, payload);
    } catch (...) {
        // The main window validates what it receives and the tray has nothing to retry with.
    }
}

}  // namespace braxo
