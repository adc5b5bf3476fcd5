/*
 * Runs a timed loop on its own thread that reads the authority's snapshot and refreshes the lock
 * state until the quit flag or the destructor ends it. One mutex and condition variable serve both
 * the stop request and the end notice.
 */
#include "desktop_state/desktop_state_poller.h"

#include <stdexcept>
#include <system_error>

#include "desktop_state/desktop_state_authority.h"

namespace braxo {

DesktopStatePoller::DesktopStatePoller(DesktopStateAuthority& authority, std::chrono::milliseconds period)
    : m_authority(authority)
    , m_period(period)
{
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        throw std::runtime_error("failed to spawn thread");
    }
}

DesktopStatePoller::~DesktopStatePoller()
{
    {
        // Set under the mutex the wait uses, so the wake-up cannot fall between its check and its
        // sleep.
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DesktopStatePoller::waitUntilEnded()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_ended; });
}

void DesktopStatePoller::run()
{
    while (true) {
        {
            std::unique_lock lock(m_mutex);
            // True means stop was requested; a timeout gives false and goes on to poll.
            if (m_wake.wait_for(lock, m_period, [this] { return m_stopRequested; }))
                break;
        }
        if (m_authority.snapshot().explicitQuit)
            break;
        m_authority.refreshLockState();
    }
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_wake.notify_all();
}

}  // namespace braxo
