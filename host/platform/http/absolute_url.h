#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace braxo {

struct AbsoluteUrl final {
    std::string scheme;  // lower case, without ':'
    std::string href;    // the URL as it is requested (normalized for http and https)
};

// Parses `text` as an absolute URL. Leading and trailing spaces and control characters, and tabs
// and line breaks inside, are dropped first, as browsers do. A text without a scheme fails with
// "relative URL without a base"; an http or https URL must also have a valid authority, else
// the failure names what is wrong ("No host part in the URL"). Other schemes are returned as
// they are, so callers can name the scheme they refuse.
[[nodiscard]] Result<AbsoluteUrl> parseAbsoluteUrl(std::string_view text);

inline constexpr std::string_view kRelativeUrlMessage = "relative URL without a base";

}  // namespace braxo
