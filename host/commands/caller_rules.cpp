/*
 * Matches a window's label against the rule a command sets for its callers.
 */
#include "commands/caller_rules.h"

#include "commands/window_labels.h"

namespace braxo {

bool callerAllowed(CallerRule rule, std::string_view windowLabel)
{
    switch (rule) {
    case CallerRule::Any:
    case CallerRule::CheckedByBody:
        return true;
    case CallerRule::MainOnly:
        return windowLabel == window_labels::kMain;
    case CallerRule::NotificationServiceOnly:
        return windowLabel == window_labels::kNotificationService;
    case CallerRule::MainOrNotificationService:
        return windowLabel == window_labels::kMain || windowLabel == window_labels::kNotificationService;
    }
    // A value outside the enumerators admits no window. With no default case, compilers can warn
    // when a new rule is left out.
    return false;
}

}  // namespace braxo
