#pragma once

#include <string_view>

#include "common/result.h"
#include "common/strict_json.h"

namespace braxo {

inline constexpr int kMaxJsonInputDepth = 128;

// Parses JSON that came from outside the host (a page, a harness line). Input nested deeper
// than kMaxJsonInputDepth is refused before parsing so it can never exhaust the stack later.
[[nodiscard]] Result<Json> parseJsonInput(std::string_view text);

}  // namespace braxo
