/*
 * Forwards each change as JSON to one window, and swallows exceptions so that a failed delivery
 * cannot disturb the code that changed the state.
 */
#include "desktop_state/host_event_desktop_sink.h"

#include <string>

#include "commands/window_labels.h"
#include "desktop_state/desktop_state_json.h"

namespace braxo {

void HostEventDesktopSink::emit(const DesktopStateChange& change)
{
    if (!m_events)
        return;
    try {
        m_events->emitTo(std::string(window_labels::kNotificationService), kDesktopStateEvent, desktopStatePayload(change));
    } catch (...) {
    }
}

}  // namespace braxo
