#pragma once

#include <QWebEngineUrlSchemeHandler>
#include <string>

namespace braxo {

// Serves the web client compiled into the binary (Qt resources under ":/web") on the
// application's own secure scheme. HTML pages get the content security policy; nothing is read
// from disk.
class AssetSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    // `extraConnectSources`: a development build's additions to the pages' connect-src.
    explicit AssetSchemeHandler(QObject* parent, std::string extraConnectSources = {})
        : QWebEngineUrlSchemeHandler(parent)
        , m_extraConnectSources(std::move(extraConnectSources))
    {
    }

    // Must run before the QApplication is created.
    static void registerScheme();

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    std::string m_extraConnectSources;
};

}  // namespace braxo
