#pragma once

#include <functional>
#include <string_view>

#include "common/result.h"

namespace braxo {

// The capture framework's media types: video "vide" (camera) and audio "soun" (microphone).
enum class CaptureMediaType {
    Video,
    Audio,
};

[[nodiscard]] constexpr std::string_view captureMediaTypeCode(CaptureMediaType type)
{
    return type == CaptureMediaType::Video ? "vide" : "soun";
}

// The capture framework's authorization status, with its values.
enum class CaptureAuthorization {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

// Receives the user's answer to a permission prompt. May be dropped without being called.
using PermissionCompletion = std::function<void(bool granted)>;

// The operating system's capture permissions. macOS asks the user in system prompts that must be
// shown from the main thread; Linux has no such gate and answers granted (the web view's own
// request then decides). Implementations live in host/platform/capture_permission.
class CapturePermissionPlatform {
public:
    virtual ~CapturePermissionPlatform() = default;

    // The current status for `type`, without any prompt. Any thread.
    [[nodiscard]] virtual CaptureAuthorization authorizationStatus(CaptureMediaType type) = 0;

    // Schedules the system request for `type` on the main thread and returns at once;
    // `completion` later receives the answer (on any thread). Fails with the shell's text when the
    // work cannot be scheduled on the main thread.
    [[nodiscard]] virtual Status beginRequest(CaptureMediaType type, PermissionCompletion completion) = 0;

    // Schedules on the main thread: whether screen capture is already allowed, else the system
    // request (a prompt the first time); `completion` receives the answer. Fails like beginRequest.
    [[nodiscard]] virtual Status beginScreenCaptureRequest(PermissionCompletion completion) = 0;
};

}  // namespace braxo
