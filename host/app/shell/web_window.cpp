/*
 * Hosts one page in a top-level widget and joins it to the command dispatcher through a web
 * channel. installPage() builds page, channel and bridge as a unit, both at construction and when
 * renewPage() replaces them after a page process ended. Window events are handled by the base
 * class first and then reported as signals, so receivers see the new state.
 */
#include "app/shell/web_window.h"

#include <QCloseEvent>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineView>

#include "app/setup/content_security_policy.h"
#include "app/shell/host_bridge.h"
#include "app/shell/web_page.h"

namespace braxo {

WebWindow::WebWindow(const QString& label, const QString& page, QWebEngineProfile* profile,
    const CommandDispatcher& dispatcher)
    : m_label(label)
    , m_profile(profile)
    , m_dispatcher(dispatcher)
    , m_view(new QWebEngineView(this))
{
    setObjectName(label);
    // Closing does not delete the widget by itself; closeEvent() schedules that for a close that
    // goes through.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    installPage(QUrl(QString::fromLatin1(kAssetOrigin.data(), kAssetOrigin.size()) + "/" + page));
}

void WebWindow::installPage(const QUrl& url)
{
    m_page = new WebPage(m_label, m_profile, m_view);
    m_channel = new QWebChannel(m_page);
    m_bridge = new HostBridge(m_label, m_dispatcher, m_channel);
    m_channel->registerObject(QStringLiteral("braxoBridge"), m_bridge);
    // The channel, with the bridge registered, is attached before the URL is set, so the document
    // finds the bridge when it loads.
    m_page->setWebChannel(m_channel);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &WebWindow::pageEnded);
    connect(m_page, &QWebEnginePage::renderProcessPidChanged, this, &WebWindow::pageProcessStarted);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this, page = m_page] {
        // A late loadFinished from a page that renewPage() has replaced must not report the old
        // process as the current one.
        if (page == m_page)
            emit pageProcessStarted(page->renderProcessPid());
    });
    m_view->setPage(m_page);
    m_view->setUrl(url);
}

void WebWindow::renewPage(const QUrl& url)
{
    QWebEnginePage* old = m_page;
    // Must come before installPage(): toggleDevTools() detaches the tools from m_page, which has
    // to be the old page still.
    if (m_devTools)
        toggleDevTools();
    installPage(url);
    old->deleteLater();
}

void WebWindow::makeTransparent()
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_view->setAttribute(Qt::WA_TranslucentBackground);
    m_page->setBackgroundColor(Qt::transparent);
}

void WebWindow::toggleDevTools()
{
    if (m_devTools) {
        m_page->setDevToolsPage(nullptr);
        m_devTools->deleteLater();
        return;
    }
    m_devTools = new QWebEngineView();
    // When the user closes the tools window it is deleted and the QPointer turns null, so the next
    // toggle opens a new one.
    m_devTools->setAttribute(Qt::WA_DeleteOnClose);
    m_devTools->setWindowTitle(windowTitle() + " — DevTools");
    m_page->setDevToolsPage(m_devTools->page());
    m_devTools->resize(900, 640);
    m_devTools->show();
}

void WebWindow::addResizeGrip()
{
    if (m_resizeGrip)
        return;
    m_resizeGrip = new QSizeGrip(this);
    m_resizeGrip->resize(m_resizeGrip->sizeHint());
    // The view fills the whole window, so the grip has to lie above it to be seen and grabbed.
    m_resizeGrip->raise();
    placeResizeGrip();
}

void WebWindow::placeResizeGrip()
{
    // Keeps the grip in the bottom right corner: in a 400 by 300 window a 16 by 16 grip sits at
    // 384, 284.
    if (m_resizeGrip)
        m_resizeGrip->move(width() - m_resizeGrip->width(), height() - m_resizeGrip->height());
}

void WebWindow::closeEvent(QCloseEvent* event)
{
    // The interceptor replaces the close entirely: the event is ignored and the window object
    // lives on.
    if (m_closeInterceptor) {
        event->ignore();
        m_closeInterceptor();
        return;
    }
    QWidget::closeEvent(event);
    deleteLater();
}

void WebWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange)
        emit stateChanged();
}

void WebWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeResizeGrip();
    emit stateChanged();
}

}  // namespace braxo

namespace braxo {

void WebWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit shown();
    emit stateChanged();
}

void WebWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit stateChanged();
}

}  // namespace braxo
