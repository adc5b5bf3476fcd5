/*
 * Grants a web view's request only when the window label and the origin both match exactly.
 */
#include "macos_media/web_permission_policy.h"

#include "commands/window_labels.h"

namespace braxo {

bool grantWebPermission(std::string_view windowLabel, std::string_view origin, std::string_view appOrigin)
{
    const bool callWindow = windowLabel == window_labels::kMain || windowLabel == window_labels::kCallPip;
    // Equality alone would accept two empty or two "null" origins.
    const bool ownOrigin = !appOrigin.empty() && origin != "null" && origin == appOrigin;
    return callWindow && ownOrigin;
}

}  // namespace braxo
