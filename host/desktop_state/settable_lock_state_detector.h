#pragma once

#include <atomic>

#include "desktop_state/lock_state_detector.h"

namespace braxo {

// Reports whatever lock state it was last given: stands in for the operating system when the
// host runs headless (braxo-host-cli --lock-state) and in tests. Thread-safe.
class SettableLockStateDetector final : public LockStateDetector {
public:
    explicit SettableLockStateDetector(LockState initial) : m_state(initial) {}

    [[nodiscard]] LockState lockState() override { return m_state.load(); }
    void set(LockState state) { m_state.store(state); }

private:
    std::atomic<LockState> m_state;
};

}  // namespace braxo
