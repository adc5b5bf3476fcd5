#pragma once

#include <QObject>
#include <QPointer>
#include <QWebEnginePage>

#include "app/setup/page_crash_recovery.h"

class QFrame;

namespace braxo {

class WebWindow;
class WindowRegistry;

// Keeps the windows alive when their page processes end: logs every end with its status and
// applies what PageCrashRecovery decides. When pages crash in a loop it stops reloading and
// tells the person in the main window, with a button to try again.
class PageCrashWatcher final : public QObject {
    Q_OBJECT
public:
    explicit PageCrashWatcher(WindowRegistry* windows);

private:
    void watch(WebWindow* window);
    void pageEnded(WebWindow* window, QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
    void reload(WebWindow* window);
    void showNotice();
    void retry();

    WindowRegistry* m_windows;
    PageCrashRecovery m_recovery;
    QPointer<QFrame> m_notice;
};

}  // namespace braxo
