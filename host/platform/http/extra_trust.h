#pragma once

#include <string>

namespace braxo {

// Certificates (PEM text) that HTTPS requests of the host's HTTP client accept besides the
// system's: a development build sets the local devserver's own certificate here, so files the
// web views can fetch from it can also be saved by the host. Set once at start-up, before the
// first request; nothing is trusted beyond the system's until then.
void trustExtraCertificates(std::string pem);

// The PEM text set above (empty when none).
[[nodiscard]] const std::string& extraTrustedCertificates();

}  // namespace braxo
