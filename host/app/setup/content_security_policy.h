#pragma once

#include <string>
#include <string_view>

namespace braxo {

inline constexpr std::string_view kAssetScheme = "braxo";
inline constexpr std::string_view kAssetHost = "app";
inline constexpr std::string_view kAssetOrigin = "braxo://app";

// The one content security policy every window's pages run under. The web client may talk to
// any HTTPS or secure WebSocket server but loads script only from its own embedded assets.
// `extraConnectSources` (development builds only) are added to connect-src.
[[nodiscard]] std::string contentSecurityPolicy(std::string_view extraConnectSources = {});

// Puts the policy into an HTML page as the first element of its <head>, so it applies before any
// script or style of the page is read. A page without <head> gets one.
[[nodiscard]] std::string withContentSecurityPolicy(std::string_view html, std::string_view extraConnectSources = {});

// For a development build: the connect sources that let calls reach a media server on a plain
// loopback address ("ws://127.0.0.1:7880" gives "ws://127.0.0.1:7880 http://127.0.0.1:7880").
// Anything else (another host, another scheme, a path) gives "".
[[nodiscard]] std::string developmentMediaSources(std::string_view mediaUrl);

}  // namespace braxo
