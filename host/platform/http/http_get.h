#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string>

#include "common/result.h"

namespace braxo {

struct HttpGetHandlers final {
    // Called once with the final status (after redirects), before any body bytes.
    // Returning false ends the transfer without reading the body.
    std::function<bool(int status)> onStatus;
    // Called with each piece of the body in order. Returning false ends the transfer.
    std::function<bool(std::span<const char> chunk)> onData;
};

// How long a transfer may wait on the other side. A large download is never cut off while bytes
// keep coming; one that stalls ends.
struct HttpTimeouts final {
    std::chrono::seconds connect{30};  // to a connected socket (TLS handshake included)
    std::chrono::seconds stall{60};    // with no byte received at all
    std::chrono::seconds total{0};     // the whole transfer; zero: no limit
};

// Sends one GET for `url` with a plain client: no extra headers, cookies or credentials, up to
// 10 redirects, and only http and https (also when redirected). The body is handed over piece
// by piece, so memory stays flat however large it is. The transfer ends within about a second
// of an announced quit (common/quit_signal.h).
//
// Answers the final status when the transfer completed or a handler ended it. A transport
// failure (a timeout and a quit included) answers the client's text naming the URL: "error
// sending request for url (<url>): ..." before a status arrived, "error reading response body
// from url (<url>): ..." after. Blocks the calling thread; calls on several threads at once are fine.
[[nodiscard]] Result<int> httpGet(const std::string& url, const HttpGetHandlers& handlers, const HttpTimeouts& timeouts = {});

struct HttpTextResponse final {
    int status = 0;
    std::string body;
};

// httpGet collecting the body in memory (small documents such as a manifest), within 60 seconds in all.
[[nodiscard]] Result<HttpTextResponse> httpGetText(const std::string& url);

}  // namespace braxo
