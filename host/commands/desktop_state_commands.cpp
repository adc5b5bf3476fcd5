#include "commands/command_bodies.h"
#include "desktop_state/desktop_state_authority.h"
#include "desktop_state/desktop_state_json.h"

namespace braxo::command_bodies {

Result<Json> readDesktopState(const CallContext& context, const Json&)
{
    const auto& authority = context.services.desktopState;
    if (!authority)
        return notAvailable("read_desktop_state");
    // A lock that happened since the last poll is already in the answer (and emitted).
    authority->refreshLockState();
    return desktopStateResponse(authority->snapshot());
}

}  // namespace braxo::command_bodies
