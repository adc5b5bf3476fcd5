#pragma once

#include <QList>
#include <QSslCertificate>

namespace braxo {

// Development builds only: a certificate chain is trusted when one of its certificates equals a
// certificate in the PEM file named by BRAXO_DEV_TRUSTED_CERT (the local devserver's own CA).
// Release builds always answer false, so certificate checks stay strict there.
[[nodiscard]] bool developmentCertificateTrusted(const QList<QSslCertificate>& chain);

}  // namespace braxo
