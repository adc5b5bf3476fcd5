#pragma once

#include "common/strict_json.h"
#include "desktop_state/desktop_state_change.h"

namespace braxo {

inline constexpr const char* kDesktopStateEvent = "braxo:desktop-state";

// The payload of "braxo:desktop-state" for `change`: `version` 1, its `type` and its values,
// with the keys in sorted order (the service window rejects any other key).
[[nodiscard]] Json desktopStatePayload(const DesktopStateChange& change);

// The answer of read_desktop_state (DesktopStateResponse): lockState, mainWindow {visible,
// minimized, focused}, powerState, explicitQuit, in that order.
[[nodiscard]] Json desktopStateResponse(const DesktopStateSnapshot& snapshot);

}  // namespace braxo
