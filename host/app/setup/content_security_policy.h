#pragma once

#include <string>
#include <string_view>

namespace braxo {

inline constexpr std::string_view kAssetScheme = "braxo";
inline constexpr std::string_view kAssetHost = "app";
inline constexpr std::string_view kAssetOrigin = "braxo://app";

// The one content security policy every window's pages run under. The web client may talk to
// any HTTPS or secure WebSocket server but loads script only from its own embedded assets.
[[nodiscard]] std::string contentSecurityPolicy();

// Puts the policy into an HTML page as the first element of its <head>, so it applies before any
// script or style of the page is read. A page without <head> gets one.
[[nodiscard]] std::string withContentSecurityPolicy(std::string_view html);

}  // namespace braxo
