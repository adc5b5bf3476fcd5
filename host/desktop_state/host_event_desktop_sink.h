#pragma once

#include <memory>

#include "commands/host_event_sink.h"
#include "desktop_state/desktop_state_change.h"

namespace braxo {

// Delivers each desktop state change as "braxo:desktop-state" to the window
// "notification-service" only. A failed delivery (no such window yet) is dropped: the record
// stays the source of truth and read_desktop_state recovers it.
class HostEventDesktopSink final : public DesktopEventSink {
public:
    explicit HostEventDesktopSink(std::shared_ptr<HostEventSink> events) : m_events(std::move(events)) {}

    void emit(const DesktopStateChange& change) override;

private:
    std::shared_ptr<HostEventSink> m_events;
};

}  // namespace braxo
