#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace braxo {

class DesktopStateAuthority;

// The lock poller: a thread of its own that, every period, ends if the authority's record shows
// the explicit quit, and otherwise refreshes the lock state. So it ends at most one period
// after the quit, or when destroyed (the destructor wakes it at once and joins it).
class DesktopStatePoller final {
public:
    // Starts the thread. Throws std::runtime_error("failed to spawn thread") when it cannot.
    DesktopStatePoller(DesktopStateAuthority& authority, std::chrono::milliseconds period);
    ~DesktopStatePoller();
    DesktopStatePoller(const DesktopStatePoller&) = delete;
    DesktopStatePoller& operator=(const DesktopStatePoller&) = delete;

    // Blocks until the thread has ended on its own, i.e. after it saw the explicit quit.
    void waitUntilEnded();

private:
    void run();

    DesktopStateAuthority& m_authority;
    const std::chrono::milliseconds m_period;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    bool m_ended = false;
    std::thread m_thread;
};

}  // namespace braxo
