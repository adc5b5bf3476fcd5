#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

namespace braxo {

// Development builds only: the certificates in the PEM file named by BRAXO_DEV_TRUSTED_CERT
// (the local devserver's own) are accepted where certificate checks would refuse them. Release
// builds trust nothing extra, so certificate checks stay strict there.
[[nodiscard]] QList<QSslCertificate> developmentTrustedCertificates();

// Whether a chain holds one of the development certificates (main-frame certificate errors).
[[nodiscard]] bool developmentCertificateTrusted(const QList<QSslCertificate>& chain);

// The web engine's switches that accept the development certificates for every request, page
// scripts' included: their public-key hashes, scoped to the application's own profile directory.
// Empty when there is nothing to trust.
[[nodiscard]] QByteArray developmentCertificateSwitches(const QString& profileDirectory);

}  // namespace braxo
