// The window server's view of the session: compiled on Apple builds only.

#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>

#include "platform/lock_state/platform_lock_state_detector.h"

namespace braxo {

namespace {

// Reads "CGSSessionScreenIsLocked" from the current session dictionary: no dictionary or no key
// string is unknown; an absent key or false is unlocked; true is locked.
class WindowServerLockStateDetector final : public LockStateDetector {
public:
    [[nodiscard]] LockState lockState() override
    {
        CFDictionaryRef session = CGSessionCopyCurrentDictionary();
        if (!session)
            return LockState::Unknown;
        CFStringRef key = CFStringCreateWithCString(kCFAllocatorDefault, "CGSSessionScreenIsLocked", kCFStringEncodingUTF8);
        if (!key) {
            CFRelease(session);
            return LockState::Unknown;
        }
        LockState state = LockState::Unlocked;
        const void* value = CFDictionaryGetValue(session, key);
        if (value && CFGetTypeID(value) == CFBooleanGetTypeID() && CFBooleanGetValue(static_cast<CFBooleanRef>(value)))
            state = LockState::Locked;
        CFRelease(key);
        CFRelease(session);
        return state;
    }
};

}  // namespace

std::shared_ptr<LockStateDetector> makePlatformLockStateDetector()
{
    return std::make_shared<WindowServerLockStateDetector>();
}

}  // namespace braxo
