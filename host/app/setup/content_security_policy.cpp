#include "app/setup/content_security_policy.h"

#include "app/setup/loopback_address.h"

#include <algorithm>
#include <cctype>

namespace braxo {

std::string developmentMediaSources(std::string_view mediaUrl)
{
    const auto authority = loopbackAuthority(mediaUrl, "ws://");
    if (!authority)
        return {};
    return "ws://" + *authority + " http://" + *authority;
}

std::string contentSecurityPolicy(std::string_view extraConnectSources)
{
    const std::string connect = extraConnectSources.empty() ? std::string() : " " + std::string(extraConnectSources);
    const std::string asset = std::string(kAssetScheme) + ": " + std::string(kAssetOrigin);
    // The bridge to the host is a Qt WebChannel transport, not a URL scheme, so connect-src
    // needs no IPC origin.
    return "default-src 'self'; "
           "script-src 'self'; "
           "style-src 'self' 'unsafe-inline'; "
           "img-src 'self' " + asset + " data: blob: https:; "
           "font-src 'self' data:; "
           "media-src 'self' " + asset + " data: blob: https:; "
           "connect-src 'self' https: wss:" + connect + "; "
           "worker-src 'self' blob:; "
           "frame-ancestors 'none'; "
           "base-uri 'self'; "
           "form-action 'self'; "
           "object-src 'none'";
}

std::string withContentSecurityPolicy(std::string_view html, std::string_view extraConnectSources)
{
    const std::string meta =
        "<meta http-equiv=\"Content-Security-Policy\" content=\"" + contentSecurityPolicy(extraConnectSources) + "\">";
    std::string lower(html);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });

    const auto head = lower.find("<head");
    if (head != std::string::npos) {
        const auto close = lower.find('>', head);
        if (close != std::string::npos) {
            std::string out(html);
            out.insert(close + 1, meta);
            return out;
        }
    }
    return "<head>" + meta + "</head>" + std::string(html);
}

}  // namespace braxo
