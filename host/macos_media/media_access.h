#pragma once

#include "common/strict_json.h"

namespace braxo {

// The answer of request_os_media_access: whether the system lets the application use each device.
struct OsMediaAccess final {
    bool camera = false;
    bool microphone = false;
    bool operator==(const OsMediaAccess&) const = default;
};

// The answer of request_os_screen_share_access.
struct OsScreenShareAccess final {
    bool screen = false;
    bool operator==(const OsScreenShareAccess&) const = default;
};

void to_json(Json& json, const OsMediaAccess& access);        // {"camera", "microphone"}
void to_json(Json& json, const OsScreenShareAccess& access);  // {"screen"}

}  // namespace braxo
