/*
 * Answers each command directly in the call, without looking at the window label or the arguments.
 */
#include "harness/harness_shell.h"

namespace braxo {

void HarnessShell::run(const std::string&, std::string_view command, const Json&, Responder respond)
{
    if (command == "window.list_windows") {
        respond(Json::array({"main", "notification-service"}));
        return;
    }
    respond(Json(nullptr));
}

}  // namespace braxo
