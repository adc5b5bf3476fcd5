#pragma once

#include <chrono>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace braxo {

// What becomes of a window whose page process ended.
enum class PageRecovery {
    ReloadNow,          // the service window, or the main window while shown
    ReloadWhenShown,    // the main window while hidden
    RebuildWhenNeeded,  // the toast and the call pop-out: closed, made anew by their owners
    Stopped,            // pages crash in a loop: no reload until the person asks to try again
};

// Decides how the windows recover when their page processes end (killed by the kernel when
// memory runs out, or crashed). Pages that are reloaded and crash again and again stop being
// reloaded: three ends of reloaded pages within a minute make a loop. Used on one thread.
class PageCrashRecovery {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kCrashesInLoop = 3;
    static constexpr std::chrono::seconds kLoopWindow{60};

    // The page of the window `label` ended; `visible` says whether the window is shown.
    PageRecovery pageEnded(std::string_view label, bool visible, Clock::time_point now);

    // The window `label` was shown: whether its page is to be reloaded now.
    bool shown(std::string_view label);

    // Whether the loop stopped the reloads (the person is told, with a way to try again).
    [[nodiscard]] bool stopped() const { return m_stopped; }

    // The person asks to try again: forgets the loop and answers the windows to reload now.
    std::vector<std::string> retry();

private:
    std::deque<Clock::time_point> m_recentEnds;
    std::set<std::string, std::less<>> m_awaitingReload;
    bool m_stopped = false;
};

}  // namespace braxo
