#pragma once

#include <string_view>

namespace braxo {

// Whether the window shell grants a web view's own camera, microphone or screen-capture request:
// only for the application's own origin (`appOrigin`, compared exactly) and only in the windows
// that hold calls, `main` and `braxo-call-pip`. Any other origin or window is refused, as is an
// empty or opaque ("null") origin.
[[nodiscard]] bool grantWebPermission(std::string_view windowLabel, std::string_view origin, std::string_view appOrigin);

}  // namespace braxo
