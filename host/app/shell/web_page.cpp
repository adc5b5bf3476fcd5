/*
 * Decides what becomes of a page's navigations, new windows, permission requests and certificate
 * errors. A clicked link may go to the system opener; otherwise subframes load freely and the main
 * frame must satisfy navigationStaysInApp. A request for a new window gets a short-lived page that
 * exists only to learn the URL from its first navigation.
 */
#include "app/shell/web_page.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QWebEngineCertificateError>

#include "app/setup/content_security_policy.h"
#include "app/setup/link_policy.h"
#include "app/shell/development_certificate.h"
#include "macos_media/web_permission_policy.h"

namespace braxo {

namespace {

// Receives the URL of a link meant for a new window and hands it to the system opener.
class ExternalLinkPage final : public QWebEnginePage {
public:
    ExternalLinkPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        if (opensInSystemBrowser(url.scheme().toStdString(), true, false))
            QDesktopServices::openUrl(url);
        // The page serves one navigation. Deletion is deferred because the engine is still inside
        // a call on this object.
        deleteLater();
        return false;
    }
};

bool controlOrShiftHeld()
{
    // Asks for the keys held at this moment, not the state left by the last input event Qt
    // delivered.
    const auto modifiers = QGuiApplication::queryKeyboardModifiers();
    return modifiers.testFlag(Qt::ControlModifier) || modifiers.testFlag(Qt::ShiftModifier);
}

}  // namespace

WebPage::WebPage(QString windowLabel, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
    , m_windowLabel(std::move(windowLabel))
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &WebPage::onFeaturePermissionRequested);
    connect(this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
        if (developmentCertificateTrusted(error.certificateChain()))
            error.acceptCertificate();
        else
            error.rejectCertificate();
    });
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    const std::string scheme = url.scheme().toStdString();
    // Tested before the frame check, so a link clicked inside a subframe can also go to the system
    // opener. The keyboard is queried only for link clicks.
    if (type == NavigationTypeLinkClicked && opensInSystemBrowser(scheme, false, controlOrShiftHeld())) {
        QDesktopServices::openUrl(url);
        return false;
    }
    if (!isMainFrame)
        return true;
    return navigationStaysInApp(url.toString().toStdString());
}

// No URL is passed in here, so a page is returned whose first navigation reveals it. Having this
// page as parent frees one that never navigates.
QWebEnginePage* WebPage::createWindow(WebWindowType)
{
    // window.open and target=_blank: never a new in-app window; the URL goes to the system.
    return new ExternalLinkPage(profile(), this);
}

void WebPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString& message, int line, const QString& source)
{
    if (level == ErrorMessageLevel)
        qWarning("[%s] %s (%s:%d)", qPrintable(m_windowLabel), qPrintable(message), qPrintable(source), line);
}

void WebPage::onFeaturePermissionRequested(const QUrl& origin, Feature feature)
{
    const bool media = feature == MediaAudioCapture || feature == MediaVideoCapture || feature == MediaAudioVideoCapture
        || feature == DesktopVideoCapture || feature == DesktopAudioVideoCapture;
    // Drops user info, path, query and fragment, so pages at /call?id=7 and /settings on one host
    // give the policy the same string.
    const std::string requester = origin.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                      .toString(QUrl::RemoveUserInfo)
                                      .toStdString();
    // Features other than capture, such as geolocation, are denied without consulting the policy.
    // Each request gets an explicit answer.
    const bool grant = media && grantWebPermission(m_windowLabel.toStdString(), requester, kAssetOrigin);
    setFeaturePermission(origin, feature, grant ? PermissionGrantedByUser : PermissionDeniedByUser);
}

}  // namespace braxo
