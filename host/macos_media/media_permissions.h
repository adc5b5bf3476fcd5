#pragma once

#include <memory>

#include "common/result.h"
#include "macos_media/capture_permission_platform.h"
#include "macos_media/media_access.h"

namespace braxo {

// The owner behind request_os_media_access and request_os_screen_share_access. Restricted or
// denied devices answer false and authorized ones true without a prompt; an undetermined one is
// asked for on the main thread while the calling thread waits for the answer on its own one-shot
// channel, so overlapping requests never share an answer.
//
// Thread-safety: no mutable state; any number of calls may run at once. Calls block until the
// user answers a prompt, so they must come from a worker pool and never from the main thread,
// which has to stay free to show the prompt.
class MediaPermissions final {
public:
    explicit MediaPermissions(std::shared_ptr<CapturePermissionPlatform> platform);

    // The answer for one device; "media permission request was dropped" when the prompt's answer
    // never arrives, or the shell's text when the prompt cannot be scheduled.
    [[nodiscard]] Result<bool> requestOne(CaptureMediaType type) const;

    // The camera, then (unless asking for the camera failed) the microphone; a refused camera is
    // no failure, so the microphone is still asked for.
    [[nodiscard]] Result<OsMediaAccess> requestCameraAndMicrophone() const;

    // Screen capture: already allowed, or the system's answer to its request;
    // "screen permission request was dropped" when that answer never arrives.
    [[nodiscard]] Result<OsScreenShareAccess> requestScreenShare() const;

private:
    std::shared_ptr<CapturePermissionPlatform> m_platform;
};

inline constexpr std::string_view kMediaRequestDropped = "media permission request was dropped";
inline constexpr std::string_view kScreenRequestDropped = "screen permission request was dropped";

}  // namespace braxo
