#pragma once

#include <QString>
#include <QWebEnginePage>

namespace braxo {

// A window's page: keeps navigation inside the application, hands links meant for a new window
// (or clicked with Control/Shift) on web schemes to the system opener, answers the page's
// camera/microphone/screen requests, and applies the development certificate trust when enabled.
class WebPage final : public QWebEnginePage {
    Q_OBJECT
public:
    WebPage(QString windowLabel, QWebEngineProfile* profile, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
        const QString& source) override;

private:
    void onFeaturePermissionRequested(const QUrl& origin, Feature feature);

    QString m_windowLabel;
};

}  // namespace braxo
