#pragma once

#include <string>
#include <string_view>

namespace braxo {

// For a development build: the directory address given at run time (BRAXO_DEV_DIRECTORY_URL),
// so the app can ask a devserver on any port while the built-in address stays the default.
// Only an https address on loopback with a port and nothing after it is taken
// ("https://localhost:40123/" gives "https://localhost:40123"); anything else gives "".
[[nodiscard]] std::string developmentDirectoryOrigin(std::string_view url);

// The page script that publishes `origin` to the web client as
// window.braxoDevelopmentDirectoryUrl, read-only; "" when `origin` is empty.
[[nodiscard]] std::string developmentDirectoryScript(std::string_view origin);

}  // namespace braxo
