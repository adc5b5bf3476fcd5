/*
 * Builds two shared answers: the error for a missing service, and null or an error from a Status.
 */
#include "commands/command_bodies.h"

namespace braxo::command_bodies {

Error notAvailable(std::string_view command)
{
    return Error{std::string(command) + " is not available in this build"};
}

Result<Json> nullOr(const Status& status)
{
    if (!status)
        return status.error();
    return Json(nullptr);
}

}  // namespace braxo::command_bodies
