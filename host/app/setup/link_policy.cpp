#include "app/setup/link_policy.h"

#include <string>

#include "app/setup/content_security_policy.h"

namespace braxo {

bool opensInSystemBrowser(std::string_view scheme, bool targetsNewWindow, bool controlOrShift)
{
    if (!targetsNewWindow && !controlOrShift)
        return false;
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

bool navigationStaysInApp(std::string_view url)
{
    const std::string prefix = std::string(kAssetOrigin) + "/";
    return url.starts_with(prefix);
}

}  // namespace braxo
