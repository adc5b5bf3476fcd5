/*
 * Reacts when a window's page process ends. Each window the registry creates is wired up in watch;
 * when its page ends, pageEnded asks m_recovery for a decision, logs it and carries it out by
 * reloading, waiting until the window is shown, closing the window or putting a notice in the main
 * window. The notice's button leads to retry, which reloads the windows that m_recovery names.
 * Decisions are kept by window label, not by window pointer.
 */
#include "app/shell/page_crash_watcher.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <memory>

#include "app/shell/web_window.h"
#include "app/shell/window_registry.h"

namespace braxo {

namespace {

const char* statusName(QWebEnginePage::RenderProcessTerminationStatus status)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus:
        return "normal";
    case QWebEnginePage::AbnormalTerminationStatus:
        return "abnormal";
    case QWebEnginePage::CrashedTerminationStatus:
        return "crashed";
    case QWebEnginePage::KilledTerminationStatus:
        return "killed";
    }
    return "unknown";
}

// These words end the log sentence that pageEnded writes.
const char* recoveryName(PageRecovery recovery)
{
    switch (recovery) {
    case PageRecovery::ReloadNow:
        return "reloading it";
    case PageRecovery::ReloadWhenShown:
        return "reloading it when the window is shown";
    case PageRecovery::RebuildWhenNeeded:
        return "closing the window until it is needed again";
    case PageRecovery::Stopped:
        return "not reloading it: pages crashed three times within a minute";
    }
    return "";
}

}  // namespace

// The registry is the parent and so owns the watcher. Only windows created after this connection
// are watched, so construct it before the first window.
PageCrashWatcher::PageCrashWatcher(WindowRegistry* windows) : QObject(windows), m_windows(windows)
{
    connect(windows, &WindowRegistry::windowCreated, this, &PageCrashWatcher::watch);
}

void PageCrashWatcher::watch(WebWindow* window)
{
    // The connections below have the watcher as context, not the window, so the lambdas hold a
    // guarded pointer that turns null when the window is destroyed.
    QPointer<WebWindow> target(window);
    connect(window, &WebWindow::pageEnded, this,
        [this, target](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            if (target)
                pageEnded(target, status, exitCode);
        });
    // Which process serves which window, for reading a crash report and for the tests.
    connect(window, &WebWindow::pageProcessStarted, this, [target, logged = std::make_shared<qint64>(0)](qint64 pid) {
        // The shared value remembers the last process logged for this window: pids 0, 412, 412,
        // 530 give two lines, for 412 and 530.
        if (!target || pid <= 0 || pid == *logged)
            return;
        *logged = pid;
        std::fprintf(stderr, "braxo-desk: window %s: page process %lld\n", qPrintable(target->label()), static_cast<long long>(pid));
    });
    // Second half of ReloadWhenShown: pageEnded leaves the hidden window alone, and the reload
    // happens here if m_recovery answers true for its label.
    connect(window, &WebWindow::shown, this, [this, target] {
        if (target && m_recovery.shown(target->label().toStdString()))
            reload(target);
    });
}

// The window is the timer's context, so the call is dropped if the window is destroyed first. The
// address is read when the timer fires, not when the reload is asked for.
void PageCrashWatcher::reload(WebWindow* window)
{
    // After the engine's signal has returned: it is still tearing the old process down.
    QTimer::singleShot(0, window, [window] { window->renewPage(window->view()->url()); });
}

void PageCrashWatcher::pageEnded(WebWindow* window, QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    const QString label = window->label();
    // Visibility is taken at the moment the page ends, and m_recovery gets it along with the time
    // to make its choice.
    const PageRecovery recovery = m_recovery.pageEnded(label.toStdString(), window->isVisible(), PageCrashRecovery::Clock::now());
    std::fprintf(stderr, "braxo-desk: the page process of window %s ended (%s, exit code %d); %s\n", qPrintable(label),
        statusName(status), exitCode, recoveryName(recovery));
    switch (recovery) {
    case PageRecovery::ReloadNow:
        reload(window);
        break;
    case PageRecovery::ReloadWhenShown:
        break;
    case PageRecovery::RebuildWhenNeeded:
        // Put off to the event loop like a reload, since this runs inside the window's own signal.
        // The lambda carries the label, so no window pointer can dangle before it runs.
        QTimer::singleShot(0, m_windows, [windows = m_windows, label] { windows->close(label); });
        break;
    case PageRecovery::Stopped:
        showNotice();
        break;
    }
}

// Shows nothing without a main window, or while m_notice is set, so several windows stopping in a
// row share one notice.
void PageCrashWatcher::showNotice()
{
    WebWindow* main = m_windows->find(QStringLiteral("main"));
    if (!main || m_notice)
        return;
    auto* notice = new QFrame(main);
    notice->setObjectName(QStringLiteral("page-crash-notice"));
    notice->setFrameShape(QFrame::StyledPanel);
    notice->setAccessibleName(QStringLiteral("خطای برنامه"));
    auto* row = new QHBoxLayout(notice);
    auto* text = new QLabel(QStringLiteral(
        "برنامه چند بار پشت سر هم با خطا روبه‌رو شد و دوباره بارگذاری نمی‌شود. تا تلاش دوباره، پیام‌ها و اعلان‌های تازه نمی‌رسند."),
        notice);
    text->setWordWrap(true);
    auto* retry = new QPushButton(QStringLiteral("تلاش دوباره"), notice);
    retry->setAccessibleName(QStringLiteral("تلاش دوباره"));
    row->addWidget(text, 1);
    row->addWidget(retry);
    connect(retry, &QPushButton::clicked, this, &PageCrashWatcher::retry);
    // Index 0 places the notice ahead of the layout's other items.
    if (auto* layout = qobject_cast<QBoxLayout*>(main->layout()))
        layout->insertWidget(0, notice);
    notice->show();
    retry->setFocus();
    m_notice = notice;
    std::fprintf(stderr, "braxo-desk: told the person in the main window that pages crash in a loop\n");
}

void PageCrashWatcher::retry()
{
    // This runs from the click of a button inside the notice; deleting the notice directly would
    // destroy the button while its signal is still being delivered.
    if (m_notice)
        m_notice->deleteLater();
    for (const auto& label : m_recovery.retry()) {
        std::fprintf(stderr, "braxo-desk: trying window %s again\n", label.c_str());
        // A label for which the registry finds no window is skipped.
        if (WebWindow* window = m_windows->find(QString::fromStdString(label)))
            reload(window);
    }
}

}  // namespace braxo
