#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "desktop_state/desktop_state_change.h"
#include "desktop_state/lock_state_detector.h"

namespace braxo {

class DesktopStatePoller;

// The one authoritative desktop state record: main window flags, power, explicit quit and lock.
//
// Every change follows the same steps: take the desktop state lock, compare, store only when the
// value differs, release the lock, and only then hand the change to the sink. A repeated value
// therefore emits nothing, each actual change emits exactly once, and the sink never runs under
// the lock. The detector is asked before the lock is taken. All operations are thread-safe; they
// are called from the event-loop thread (window and run events, inline commands) and from the
// lock poller. Two changes made at the same moment on two threads may reach the sink in the
// opposite order of their stores; snapshot() is the source of truth.
class DesktopStateAuthority final {
public:
    DesktopStateAuthority(std::shared_ptr<LockStateDetector> detector, std::shared_ptr<DesktopEventSink> sink);
    // Stops the lock poller, if it runs, and waits for its thread.
    ~DesktopStateAuthority();
    DesktopStateAuthority(const DesktopStateAuthority&) = delete;
    DesktopStateAuthority& operator=(const DesktopStateAuthority&) = delete;

    // Stores `state` and emits a power-state change, unless it is already the stored one.
    void updatePower(PowerState state);

    // Asks the detector, then stores its answer and emits a lock-state change if it differs.
    void refreshLockState();

    // Stores all three flags and emits one main-window change with all three, unless none differs.
    void updateMainWindow(MainWindowFlags flags);

    // Marks the explicit quit (for good) and emits the explicit-quit change the first time.
    // Always returns true.
    bool explicitQuitRequested();

    [[nodiscard]] DesktopStateSnapshot snapshot() const;

    // Starts the lock poller: every `period` it ends if the record shows the explicit quit, else
    // refreshes the lock state. The authority owns the thread and joins it when destroyed.
    // Throws std::runtime_error("failed to spawn thread") when the thread cannot be started.
    void startPolling(std::chrono::milliseconds period = std::chrono::seconds(1));

    // The detector it asks; the headless harness reaches its stand-in detector through this.
    [[nodiscard]] const std::shared_ptr<LockStateDetector>& lockStateDetector() const { return m_detector; }

private:
    template <typename Value, typename Change>
    void store(Value DesktopStateSnapshot::*field, Value value, const Change& change);

    std::shared_ptr<LockStateDetector> m_detector;
    std::shared_ptr<DesktopEventSink> m_sink;
    mutable std::mutex m_mutex;  // the desktop state lock: guards m_state only
    DesktopStateSnapshot m_state;
    std::unique_ptr<DesktopStatePoller> m_poller;
};

}  // namespace braxo
