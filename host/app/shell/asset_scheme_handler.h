#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace braxo {

// Serves the web client compiled into the binary (Qt resources under ":/web") on the
// application's own secure scheme. HTML pages get the content security policy; nothing is read
// from disk.
class AssetSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Must run before the QApplication is created.
    static void registerScheme();

    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace braxo
