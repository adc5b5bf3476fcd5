#pragma once

#include "desktop_state/desktop_state_snapshot.h"

namespace braxo {

// Tells whether the user's screen is locked right now. Called from the event-loop thread and
// from the lock poller, never with the desktop state lock held. A detector that cannot tell
// answers LockState::Unknown; it never throws.
class LockStateDetector {
public:
    virtual ~LockStateDetector() = default;
    [[nodiscard]] virtual LockState lockState() = 0;
};

}  // namespace braxo
