#pragma once

#include <algorithm>
#include <chrono>
#include <future>

namespace braxo {

// Announced once when the application quits: the host's workers stop waiting on the outside world
// (transfers end, keychain answers are no longer awaited) so the task pools can be joined and the
// process ends. Safe from any thread.
void announceQuit();
[[nodiscard]] bool quitAnnounced();
// Tests only: the process carries on as if no quit had been announced.
void forgetQuitForTests();

// Waits for `future` at most `timeout`, and not at all beyond an announced quit. True when it is ready.
template <typename T>
[[nodiscard]] bool waitUnlessQuitting(const std::future<T>& future, std::chrono::milliseconds timeout)
{
    constexpr std::chrono::milliseconds kSlice{100};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const auto slice = quitAnnounced() ? std::chrono::milliseconds::zero()
                                           : std::clamp(left, std::chrono::milliseconds::zero(), kSlice);
        if (future.wait_for(slice) == std::future_status::ready)
            return true;
        if (quitAnnounced() || left <= std::chrono::milliseconds::zero())
            return false;
    }
}

}  // namespace braxo
