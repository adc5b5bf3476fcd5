#pragma once

#include <string_view>

namespace braxo {

// An origin a profile may point the client at: an absolute URL with `expectedScheme` ("https"
// or "wss") — or its plain counterpart ("http", "ws") on localhost, 127.0.0.1 or [::1] — with a
// host, no user name or password, the path exactly "/", no query and no fragment. A port is allowed.
[[nodiscard]] bool isSecureOrigin(std::string_view text, std::string_view expectedScheme);

// A logo address: an absolute https URL with a host and no user name or password; any path,
// query or fragment; no loopback exception.
[[nodiscard]] bool isSecureLogoUrl(std::string_view text);

}  // namespace braxo
