#include "app/setup/development_directory.h"

#include <nlohmann/json.hpp>

#include "app/setup/loopback_address.h"

namespace braxo {

std::string developmentDirectoryOrigin(std::string_view url)
{
    const auto authority = loopbackAuthority(url, "https://");
    return authority ? "https://" + *authority : std::string();
}

std::string developmentDirectoryScript(std::string_view origin)
{
    if (origin.empty())
        return {};
    return "Object.defineProperty(window, 'braxoDevelopmentDirectoryUrl', { value: " + nlohmann::json(origin).dump()
        + ", writable: false, configurable: false });";
}

}  // namespace braxo
