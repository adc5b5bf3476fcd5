#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

#include "app/setup/main_window_handle.h"
#include "commands/host_event_sink.h"

class QWebEngineProfile;

namespace braxo {

class CommandDispatcher;
class WebWindow;

// The application's windows by label. Delivers targeted host events (from any thread) and stands
// for the main window in the lifecycle routines. All windows share one web profile.
class WindowRegistry final : public QObject, public HostEventSink {
    Q_OBJECT
public:
    explicit WindowRegistry(QWebEngineProfile* profile);

    void setDispatcher(const CommandDispatcher* dispatcher) { m_dispatcher = dispatcher; }

    // Creates the window `label` showing `page` (GUI thread). Fails when the label is taken.
    WebWindow* create(const QString& label, const QString& page);
    [[nodiscard]] WebWindow* find(const QString& label) const;
    // Closes the window `label` for good: its label is free at once, its page goes with it.
    void close(const QString& label);
    [[nodiscard]] QStringList labels() const;

    void emitTo(const std::string& windowLabel, const std::string& event, const Json& payload) override;

    [[nodiscard]] std::shared_ptr<MainWindowHandle> mainWindowHandle();

signals:
    void windowCreated(WebWindow* window);

private:
    QWebEngineProfile* m_profile;
    const CommandDispatcher* m_dispatcher = nullptr;
    QHash<QString, QPointer<WebWindow>> m_windows;
};

// Runs `work` on the GUI thread and waits for it (directly when already there); once the
// application quits, work that has not started is given up instead of waited for.
void runOnGuiThread(const std::function<void()>& work);

}  // namespace braxo
