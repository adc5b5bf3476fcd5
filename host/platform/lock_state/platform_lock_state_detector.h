#pragma once

#include <memory>

#include "desktop_state/lock_state_detector.h"

namespace braxo {

// The operating system's screen-lock detector. Linux: the current login session's LockedHint
// from logind, else the screen saver's active flag, else unknown (D-Bus). macOS: the window
// server's session dictionary. Create it on the thread that owns the application object.
[[nodiscard]] std::shared_ptr<LockStateDetector> makePlatformLockStateDetector();

}  // namespace braxo
