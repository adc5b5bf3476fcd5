#include "commands/command_bodies.h"
#include "updater/desktop_updater.h"

namespace braxo::command_bodies {

Result<Json> checkDesktopUpdate(const CallContext& context, const Json&)
{
    if (!context.services.updater)
        return notAvailable("check_desktop_update");
    auto update = context.services.updater->check();
    if (!update)
        return update.error();
    return update.value() ? Json(*update.value()) : Json(nullptr);
}

Result<Json> installDesktopUpdate(const CallContext& context, const Json&)
{
    if (!context.services.updater)
        return notAvailable("install_desktop_update");
    const auto outcome = context.services.updater->install();
    if (!outcome)
        return outcome.error();
    // While restarting the process is ending; the answer is only seen if it arrives first.
    return outcome.value() == InstallOutcome::NothingToInstall ? Json(false) : Json(nullptr);
}

}  // namespace braxo::command_bodies
