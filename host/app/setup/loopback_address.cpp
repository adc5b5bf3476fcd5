#include "app/setup/loopback_address.h"

#include <algorithm>
#include <cctype>

namespace braxo {

std::optional<std::string> loopbackAuthority(std::string_view url, std::string_view scheme)
{
    if (!url.starts_with(scheme))
        return std::nullopt;
    std::string_view rest = url.substr(scheme.size());
    if (rest.ends_with('/'))
        rest.remove_suffix(1);
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = rest.substr(0, colon);
    const std::string_view port = rest.substr(colon + 1);
    const bool loopback = host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    const bool digits = !port.empty() && port.size() <= 5
        && std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!loopback || !digits)
        return std::nullopt;
    const int number = std::stoi(std::string(port));
    if (number < 1 || number > 65535)
        return std::nullopt;
    return std::string(rest);
}

}  // namespace braxo
