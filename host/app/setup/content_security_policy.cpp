#include "app/setup/content_security_policy.h"

#include <algorithm>
#include <cctype>

namespace braxo {

std::string developmentMediaSources(std::string_view mediaUrl)
{
    constexpr std::string_view kScheme = "ws://";
    if (!mediaUrl.starts_with(kScheme))
        return {};
    std::string_view rest = mediaUrl.substr(kScheme.size());
    if (rest.ends_with('/'))
        rest.remove_suffix(1);
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos)
        return {};
    const std::string_view host = rest.substr(0, colon);
    const std::string_view port = rest.substr(colon + 1);
    const bool loopback = host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    const bool digits = !port.empty() && port.size() <= 5
        && std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (!loopback || !digits)
        return {};
    const std::string origin = std::string(host) + ":" + std::string(port);
    return "ws://" + origin + " http://" + origin;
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
