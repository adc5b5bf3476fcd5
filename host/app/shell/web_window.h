#pragma once

#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWidget>
#include <functional>

class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;

namespace braxo {

class CommandDispatcher;
class HostBridge;
class WebPage;

// One top-level window showing one of the application's pages, with its own host bridge.
class WebWindow final : public QWidget {
    Q_OBJECT
public:
    WebWindow(const QString& label, const QString& page, QWebEngineProfile* profile,
        const CommandDispatcher& dispatcher);

    [[nodiscard]] const QString& label() const { return m_label; }
    [[nodiscard]] HostBridge* bridge() const { return m_bridge; }
    [[nodiscard]] QWebEngineView* view() const { return m_view; }

    // A see-through window: only what the page paints shows (the pop-out's rounded card).
    void makeTransparent();

    // A window without a frame that the user may still resize: a grip in its bottom corner.
    void addResizeGrip();

    // Opens the page's developer tools in a window of their own, or closes them when open.
    void toggleDevTools();

    // A fresh page, bridge and page process for this window, loading `url`: after its page
    // process ended (a page reloaded in place would come up without its host bridge).
    void renewPage(const QUrl& url);

    // Called instead of closing when set (the main window hides); unset, a close closes.
    void setCloseInterceptor(std::function<void()> interceptor) { m_closeInterceptor = std::move(interceptor); }

signals:
    void stateChanged();  // resized, shown, hidden, focus or minimized state changed
    void shown();
    void pageEnded(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void pageProcessStarted(qint64 pid);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeResizeGrip();
    void installPage(const QUrl& url);

    QString m_label;
    QWebEngineProfile* m_profile;
    const CommandDispatcher& m_dispatcher;
    QWebEngineView* m_view;
    WebPage* m_page = nullptr;
    QWebChannel* m_channel = nullptr;
    HostBridge* m_bridge = nullptr;
    std::function<void()> m_closeInterceptor;
    QWidget* m_resizeGrip = nullptr;
    QPointer<QWebEngineView> m_devTools;
};

}  // namespace braxo
