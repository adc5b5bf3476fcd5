/*
 * Maps the lock and power states to their text names, and lock names back to states.
 */
#include "desktop_state/desktop_state_snapshot.h"

namespace braxo {

std::string_view lockStateName(LockState state)
{
    switch (state) {
    case LockState::Locked:
        return "locked";
    case LockState::Unlocked:
        return "unlocked";
    case LockState::Unknown:
        break;
    }
    // Also answers for a value outside the enumerators.
    return "unknown";
}

std::string_view powerStateName(PowerState state)
{
    return state == PowerState::Suspended ? "suspended" : "active";
}

std::optional<LockState> lockStateFromName(std::string_view name)
{
    // Searching through lockStateName() keeps both directions in step; "sleeping" matches none and
    // gives nullopt. A new state must join this list to be found.
    for (const auto state : {LockState::Unknown, LockState::Locked, LockState::Unlocked}) {
        if (lockStateName(state) == name)
            return state;
    }
    return std::nullopt;
}

}  // namespace braxo
