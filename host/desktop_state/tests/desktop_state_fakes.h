#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "desktop_state/desktop_state_change.h"
#include "desktop_state/desktop_state_json.h"
#include "desktop_state/lock_state_detector.h"

namespace braxo::testing_support {

// Answers the state it was given and counts how often it was asked; `onAsk` runs inside each ask.
class FakeLockStateDetector final : public LockStateDetector {
public:
    LockState lockState() override
    {
        if (onAsk)
            onAsk();
        std::lock_guard lock(m_mutex);
        ++m_asks;
        m_asked.notify_all();
        return m_state;
    }

    void set(LockState state)
    {
        std::lock_guard lock(m_mutex);
        m_state = state;
    }

    int asks() const
    {
        std::lock_guard lock(m_mutex);
        return m_asks;
    }

    // Blocks until asked at least `count` times; false if that never happens (a hang guard, not a timing check).
    bool waitForAsks(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_asked.wait_for(lock, std::chrono::seconds(30), [&] { return m_asks >= count; });
    }

    std::function<void()> onAsk;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_asked;
    LockState m_state = LockState::Unknown;
    int m_asks = 0;
};

// Keeps every change as its serialized payload; `onEmit` runs inside each emit.
class RecordingDesktopSink final : public DesktopEventSink {
public:
    void emit(const DesktopStateChange& change) override
    {
        if (onEmit)
            onEmit(change);
        std::lock_guard lock(m_mutex);
        m_payloads.push_back(desktopStatePayload(change).dump());
        m_emitted.notify_all();
    }

    std::vector<std::string> payloads() const
    {
        std::lock_guard lock(m_mutex);
        return m_payloads;
    }

    bool waitForPayloads(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_emitted.wait_for(lock, std::chrono::seconds(30), [&] { return m_payloads.size() >= count; });
    }

    std::function<void(const DesktopStateChange&)> onEmit;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_emitted;
    std::vector<std::string> m_payloads;
};

}  // namespace braxo::testing_support
