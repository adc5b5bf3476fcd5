#pragma once

#include <string_view>

namespace braxo {

// Whether a link the user follows in a web view goes to the system opener instead of
// navigating: only links that target a new window or are clicked with Control or Shift,
// and only for http, https, mailto and tel.
[[nodiscard]] bool opensInSystemBrowser(std::string_view scheme, bool targetsNewWindow, bool controlOrShift);

// Whether a window may navigate its own frame to `url`: only the application's own pages.
[[nodiscard]] bool navigationStaysInApp(std::string_view url);

}  // namespace braxo
