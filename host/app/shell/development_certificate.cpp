#include "app/shell/development_certificate.h"

#include <QFile>

namespace braxo {

bool developmentCertificateTrusted([[maybe_unused]] const QList<QSslCertificate>& chain)
{
#if BRAXO_DEVELOPMENT_SETTINGS
    static const QList<QSslCertificate> trusted = [] {
        const QByteArray path = qgetenv("BRAXO_DEV_TRUSTED_CERT");
        if (path.isEmpty())
            return QList<QSslCertificate>();
        return QSslCertificate::fromPath(QString::fromLocal8Bit(path), QSsl::Pem);
    }();
    for (const auto& certificate : chain)
        if (trusted.contains(certificate))
            return true;
#endif
    return false;
}

}  // namespace braxo
