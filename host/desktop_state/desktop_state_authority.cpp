/*
 * Every updater passes its new value through store(), which compares and writes one snapshot field
 * under m_mutex, then tells the sink. refreshLockState() first gets its value from the detector,
 * and startPolling() adds a thread that makes the same call at intervals.
 */
#include "desktop_state/desktop_state_authority.h"

#include "desktop_state/desktop_state_poller.h"

namespace braxo {

DesktopStateAuthority::DesktopStateAuthority(std::shared_ptr<LockStateDetector> detector, std::shared_ptr<DesktopEventSink> sink)
    : m_detector(std::move(detector))
    , m_sink(std::move(sink))
{
}

DesktopStateAuthority::~DesktopStateAuthority()
{
    // The poller calls back into this object, so it must be gone before any member is.
    m_poller.reset();
}

// `field` picks the snapshot member to compare and write, so one body serves all four kinds of
// change.
template <typename Value, typename Change>
void DesktopStateAuthority::store(Value DesktopStateSnapshot::*field, Value value, const Change& change)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state.*field == value)
            return;
        m_state.*field = value;
    }
    // The lock's block has closed by now, so a sink may call snapshot() without deadlocking on the
    // non-recursive mutex.
    if (m_sink)
        m_sink->emit(change);
}

void DesktopStateAuthority::updatePower(PowerState state)
{
    store(&DesktopStateSnapshot::powerState, state, PowerStateChanged{state});
}

void DesktopStateAuthority::refreshLockState()
{
    const LockState state = m_detector ? m_detector->lockState() : LockState::Unknown;
    store(&DesktopStateSnapshot::lockState, state, LockStateChanged{state});
}

void DesktopStateAuthority::updateMainWindow(MainWindowFlags flags)
{
    store(&DesktopStateSnapshot::mainWindow, flags, MainWindowChanged{flags});
}

bool DesktopStateAuthority::explicitQuitRequested()
{
    store(&DesktopStateSnapshot::explicitQuit, true, ExplicitQuitChanged{});
    return true;
}

DesktopStateSnapshot DesktopStateAuthority::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

void DesktopStateAuthority::startPolling(std::chrono::milliseconds period)
{
    // While a poller exists a further call is ignored, its period included.
    if (!m_poller)
        m_poller = std::make_unique<DesktopStatePoller>(*this, period);
}

}  // namespace braxo
