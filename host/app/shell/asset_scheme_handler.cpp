/*
 * Answers the web engine's requests for the client's pages and assets out of the Qt resources. The
 * scheme is registered once at start-up; after that each request is checked for host and method,
 * mapped to a path under :/web, read whole into memory and answered with a type picked from its
 * suffix. Paths ending in .html also pass through the content security policy, together with the
 * extra connect sources given to the constructor.
 */
#include "app/shell/asset_scheme_handler.h"

#include <QBuffer>
#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "app/setup/content_security_policy.h"

namespace braxo {

namespace {

QByteArray contentType(const QString& path)
{
    // Looked up before the MIME database, whose answers can vary with the system's own MIME files;
    // browsers refuse module scripts that lack a JavaScript type.
    static const QList<QPair<QString, QByteArray>> known = {
        {".html", "text/html"}, {".js", "text/javascript"}, {".mjs", "text/javascript"}, {".css", "text/css"},
        {".woff2", "font/woff2"}, {".woff", "font/woff"}, {".svg", "image/svg+xml"}, {".png", "image/png"},
        {".json", "application/json"}, {".wasm", "application/wasm"}, {".mp3", "audio/mpeg"}, {".ogg", "audio/ogg"},
        {".wav", "audio/wav"}, {".webp", "image/webp"}, {".ico", "image/x-icon"},
    };
    for (const auto& [suffix, type] : known)
        if (path.endsWith(suffix))
            return type;
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8();
}

}  // namespace

void AssetSchemeHandler::registerScheme()
{
    QWebEngineUrlScheme scheme(QByteArray(kAssetScheme.data(), kAssetScheme.size()));
    // Host syntax gives URLs a host but no port, which is what requestStarted compares.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled
        | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void AssetSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    if (url.host() != QLatin1String(kAssetHost.data(), kAssetHost.size()) || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QString path = url.path();
    if (path.isEmpty() || path == "/")
        path = "/index.html";
    // QUrl::path() has already decoded the path, so %2e%2e is refused here too.
    if (path.contains(".."))  {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QFile file(":/web" + path);
    if (!file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QByteArray body = file.readAll();
    if (path.endsWith(".html")) {
        const std::string page = withContentSecurityPolicy(std::string_view(body.constData(), body.size()), m_extraConnectSources);
        body = QByteArray(page.data(), static_cast<qsizetype>(page.size()));
    }
    // The reply is read after this method returns, so the buffer belongs to the job and lives as
    // long as it does.
    auto* buffer = new QBuffer(job);
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    job->reply(contentType(path), buffer);
}

}  // namespace braxo
