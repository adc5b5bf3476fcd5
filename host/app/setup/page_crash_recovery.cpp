#include "app/setup/page_crash_recovery.h"

namespace braxo {

namespace {

constexpr std::string_view kMainLabel = "main";
constexpr std::string_view kServiceLabel = "notification-service";

}  // namespace

PageRecovery PageCrashRecovery::pageEnded(std::string_view label, bool visible, Clock::time_point now)
{
    if (label != kMainLabel && label != kServiceLabel)
        return PageRecovery::RebuildWhenNeeded;
    while (!m_recentEnds.empty() && now - m_recentEnds.front() >= kLoopWindow)
        m_recentEnds.pop_front();
    m_recentEnds.push_back(now);
    if (m_recentEnds.size() >= static_cast<std::size_t>(kCrashesInLoop))
        m_stopped = true;
    if (m_stopped) {
        m_awaitingReload.emplace(label);
        return PageRecovery::Stopped;
    }
    if (label == kMainLabel && !visible) {
        m_awaitingReload.emplace(label);
        return PageRecovery::ReloadWhenShown;
    }
    return PageRecovery::ReloadNow;
}

bool PageCrashRecovery::shown(std::string_view label)
{
    if (m_stopped)
        return false;
    const auto found = m_awaitingReload.find(label);
    if (found == m_awaitingReload.end())
        return false;
    m_awaitingReload.erase(found);
    return true;
}

std::vector<std::string> PageCrashRecovery::retry()
{
    std::vector<std::string> reload(m_awaitingReload.begin(), m_awaitingReload.end());
    m_awaitingReload.clear();
    m_recentEnds.clear();
    m_stopped = false;
    return reload;
}

}  // namespace braxo
