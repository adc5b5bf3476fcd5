#pragma once

#include <string_view>

#include "commands/command_entry.h"

namespace braxo {

// Whether a window with `windowLabel` passes `rule` (exact, case-sensitive label comparison).
// CheckedByBody always passes here: those bodies apply their own rule.
[[nodiscard]] bool callerAllowed(CallerRule rule, std::string_view windowLabel);

}  // namespace braxo
