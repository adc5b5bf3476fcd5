#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace braxo {

// The "host:port" of `url` when it is `scheme` (e.g. "https://") followed by a loopback host
// (localhost, 127.0.0.1 or [::1]), a port from 1 to 65535 and at most a closing "/"; nothing
// for any other address. Development builds reach local servers only through such addresses.
[[nodiscard]] std::optional<std::string> loopbackAuthority(std::string_view url, std::string_view scheme);

}  // namespace braxo
