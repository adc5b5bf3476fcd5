/*
 * Applies the tray state a page sends: the JSON is decoded, handed to the tray service, and
 * answered with null on success or with the first error met.
 */
#include "commands/command_bodies.h"
#include "tray/notification_tray.h"

namespace braxo::command_bodies {

namespace {

// Runs the full decoder and keeps only its message, so this check and the command below accept the
// same records.
std::optional<std::string> trayStateShapeProblem(const Json& value)
{
    auto state = notificationTrayStateFromJson(value);
    if (!state)
        return state.error().message;
    return std::nullopt;
}

}  // namespace

const RecordShapeCheck kNotificationTrayStateShape = trayStateShapeProblem;

Result<Json> setNotificationTrayState(const CallContext& context, const Json& args)
{
    const auto& tray = context.services.tray;
    // The service pointer may be empty, so it is tested before anything is decoded.
    if (!tray)
        return notAvailable("set_notification_tray_state");
    auto state = notificationTrayStateFromJson(args.at("trayState"));
    if (!state)
        return state.error();
    if (Status applied = tray->setState(*state); !applied)
        return applied.error();
    return Json(nullptr);
}

}  // namespace braxo::command_bodies
