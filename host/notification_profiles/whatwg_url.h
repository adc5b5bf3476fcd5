#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace braxo {

// The parts of an absolute URL with one of the schemes http, https, ws or wss, parsed the way a
// browser parses it (WHATWG URL Standard): leading and trailing C0 controls and spaces are
// dropped, tabs and newlines removed, scheme and host lower-cased, back slashes read as slashes,
// a domain host mapped to ASCII (IDNA), an IPv4 or IPv6 host normalised, the default port
// dropped and an empty path read as "/".
struct SpecialUrl final {
    std::string scheme;
    std::string username;
    std::string password;
    std::string host;  // "example.com", "127.0.0.1" or "[::1]"
    std::optional<std::uint16_t> port;
    std::string path;  // always starts with "/"
    std::optional<std::string> query;     // present (maybe empty) when the text had a "?"
    std::optional<std::string> fragment;  // present (maybe empty) when the text had a "#"
};

// The parsed URL, or nothing when `text` is no valid absolute URL of those four schemes (a
// relative reference, another scheme, a bad host or port). No caller accepts other schemes.
[[nodiscard]] std::optional<SpecialUrl> parseSpecialUrl(std::string_view text);

}  // namespace braxo
