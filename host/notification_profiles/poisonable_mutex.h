#pragma once

#include <atomic>
#include <exception>
#include <mutex>

namespace braxo {

// A mutex that remembers when a holder left by an exception: the data it guards may then be
// half-changed, so later holders can refuse to trust it. Thread-safe.
class PoisonableMutex final {
public:
    // Holds the mutex for one scope; leaving the scope by an exception poisons the mutex.
    class [[nodiscard]] Guard final {
    public:
        explicit Guard(PoisonableMutex& mutex)
            : m_mutex(mutex)
            , m_lock(mutex.m_mutex)
            , m_exceptionsAtEntry(std::uncaught_exceptions())
        {
        }
        ~Guard()
        {
            if (std::uncaught_exceptions() > m_exceptionsAtEntry)
                m_mutex.m_poisoned.store(true);
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

        // Whether an earlier holder left by an exception.
        [[nodiscard]] bool poisoned() const { return m_mutex.m_poisoned.load(); }

    private:
        PoisonableMutex& m_mutex;
        std::unique_lock<std::mutex> m_lock;
        int m_exceptionsAtEntry;
    };

    [[nodiscard]] Guard lock() { return Guard(*this); }
    [[nodiscard]] bool poisoned() const { return m_poisoned.load(); }

private:
    std::mutex m_mutex;
    std::atomic<bool> m_poisoned{false};
};

}  // namespace braxo
