/*
 * Decides whether a URL may serve as a profile's origin or logo by parsing it once and testing its
 * parts.
 */
#include "notification_profiles/secure_origin.h"

#include "notification_profiles/whatwg_url.h"

namespace braxo {

namespace {

bool isLoopbackHost(std::string_view host)
{
    return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

std::string_view plainCounterpart(std::string_view secureScheme)
{
    if (secureScheme == "https")
        return "http";
    if (secureScheme == "wss")
        return "ws";
    return {};
}

}  // namespace

bool isSecureOrigin(std::string_view text, std::string_view expectedScheme)
{
    const auto url = parseSpecialUrl(text);
    if (!url)
        return false;
    const bool schemeAllowed = url->scheme == expectedScheme
        || (isLoopbackHost(url->host) && url->scheme == plainCounterpart(expectedScheme));
    return schemeAllowed && !url->host.empty() && url->username.empty() && url->password.empty() && url->path == "/"
        && !url->query && !url->fragment;
}

bool isSecureLogoUrl(std::string_view text)
{
    const auto url = parseSpecialUrl(text);
    return url && url->scheme == "https" && !url->host.empty() && url->username.empty() && url->password.empty();
}

}  // namespace braxo
