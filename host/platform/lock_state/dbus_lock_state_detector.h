#pragma once

#include <mutex>
#include <optional>

#include <QDBusConnection>

#include "desktop_state/lock_state_detector.h"

namespace braxo {

// Linux lock detection over D-Bus, asked in this order:
//   1. logind on the system bus: the LockedHint property of the caller's login session
//      (/org/freedesktop/login1/session/auto, else .../session/self);
//   2. the screen saver on the session bus: GetActive of org.freedesktop.ScreenSaver, else of
//      org.gnome.ScreenSaver;
//   3. otherwise unknown.
// The first source that answers with a boolean decides. Each call waits at most
// kCallTimeoutMs, so a hung service cannot stall the event loop that runs read_desktop_state.
// Thread-safe (calls are serialized).
class DBusLockStateDetector final : public LockStateDetector {
public:
    static constexpr int kCallTimeoutMs = 500;

    DBusLockStateDetector(QDBusConnection systemBus, QDBusConnection sessionBus);

    [[nodiscard]] LockState lockState() override;

private:
    std::optional<bool> logindLockedHint();
    std::optional<bool> screenSaverActive();

    std::mutex m_mutex;
    QDBusConnection m_systemBus;
    QDBusConnection m_sessionBus;
};

}  // namespace braxo
