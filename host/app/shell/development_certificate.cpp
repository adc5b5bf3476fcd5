/*
 * Loads the extra certificates and offers them in two forms: a yes-or-no for a certificate chain,
 * and command-line switches holding key hashes. Outside development builds the list is empty, so
 * the check answers false and the switches come out empty.
 */
#include "app/shell/development_certificate.h"

#include <QCryptographicHash>
#include <QSslKey>
#include <QStringList>

namespace braxo {

QList<QSslCertificate> developmentTrustedCertificates()
{
#if BRAXO_DEVELOPMENT_SETTINGS
    // Read once, on the first call; changing the variable or the file later has no effect in this
    // process.
    static const QList<QSslCertificate> trusted = [] {
        const QByteArray path = qgetenv("BRAXO_DEV_TRUSTED_CERT");
        if (path.isEmpty())
            return QList<QSslCertificate>();
        return QSslCertificate::fromPath(QString::fromLocal8Bit(path), QSsl::Pem);
    }();
    return trusted;
#else
    return {};
#endif
}

bool developmentCertificateTrusted(const QList<QSslCertificate>& chain)
{
    const auto trusted = developmentTrustedCertificates();
    for (const auto& certificate : chain)
        if (trusted.contains(certificate))
            return true;
    return false;
}

QByteArray developmentCertificateSwitches(const QString& profileDirectory)
{
    QStringList hashes;
    for (const auto& certificate : developmentTrustedCertificates()) {
        // The switch expects the base64 SHA-256 of the DER public key, not of the whole
        // certificate. Base64 has no commas, so joining with them is unambiguous.
        const QByteArray spki = certificate.publicKey().toDer();
        if (!spki.isEmpty())
            hashes << QString::fromLatin1(QCryptographicHash::hash(spki, QCryptographicHash::Sha256).toBase64());
    }
    if (hashes.isEmpty())
        return {};
    // The engine honours the hash list only together with an explicit profile directory.
    return ("--ignore-certificate-errors-spki-list=" + hashes.join(',') + " --user-data-dir=" + profileDirectory).toLocal8Bit();
}

}  // namespace braxo
