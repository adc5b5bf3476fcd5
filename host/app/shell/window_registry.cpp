#include "app/shell/window_registry.h"

#include <QApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "common/quit_signal.h"

#include "app/shell/host_bridge.h"
#include "app/shell/web_window.h"

namespace braxo {

void runOnGuiThread(const std::function<void()>& work)
{
    if (QThread::currentThread() == qApp->thread()) {
        work();
        return;
    }
    // Once the application quits its event loop no longer runs: a worker that waited for it
    // would keep the task pools (and the process) from ending. Work not yet started is given up.
    struct Call {
        std::mutex mutex;
        std::condition_variable done;
        bool started = false;
        bool finished = false;
        bool abandoned = false;
    };
    auto call = std::make_shared<Call>();
    QMetaObject::invokeMethod(qApp, [call, &work] {
        {
            std::lock_guard lock(call->mutex);
            if (call->abandoned)
                return;
            call->started = true;
        }
        work();
        {
            std::lock_guard lock(call->mutex);
            call->finished = true;
        }
        call->done.notify_all();
    }, Qt::QueuedConnection);
    std::unique_lock lock(call->mutex);
    while (!call->finished) {
        if (!call->started && quitAnnounced()) {
            call->abandoned = true;
            return;
        }
        call->done.wait_for(lock, std::chrono::milliseconds(100));
    }
}

namespace {

// The main window, reached from any thread; every request made once the window is gone is a
// no-op and every read answers false.
class RegistryMainWindow final : public MainWindowHandle {
public:
    explicit RegistryMainWindow(WindowRegistry* registry) : m_registry(registry) {}

    void show() override { act([](WebWindow* w) { w->show(); }); }
    void unminimize() override
    {
        act([](WebWindow* w) { w->setWindowState(w->windowState() & ~Qt::WindowMinimized); });
    }
    void setFocus() override
    {
        act([](WebWindow* w) {
            w->raise();
            w->activateWindow();
        });
    }
    void hide() override { act([](WebWindow* w) { w->hide(); }); }
    bool isVisible() const override { return read([](WebWindow* w) { return w->isVisible(); }); }
    bool isMinimized() const override { return read([](WebWindow* w) { return w->isMinimized(); }); }
    bool isFocused() const override { return read([](WebWindow* w) { return w->isActiveWindow(); }); }

private:
    void act(const std::function<void(WebWindow*)>& request) const
    {
        runOnGuiThread([&] {
            if (auto* window = m_registry->find("main"))
                request(window);
        });
    }
    bool read(const std::function<bool(WebWindow*)>& query) const
    {
        bool value = false;
        runOnGuiThread([&] {
            if (auto* window = m_registry->find("main"))
                value = query(window);
        });
        return value;
    }

    QPointer<WindowRegistry> m_registry;
};

}  // namespace

WindowRegistry::WindowRegistry(QWebEngineProfile* profile) : m_profile(profile) {}

WebWindow* WindowRegistry::create(const QString& label, const QString& page)
{
    if (find(label) || !m_dispatcher)
        return nullptr;
    auto* window = new WebWindow(label, page, m_profile, *m_dispatcher);
    m_windows.insert(label, window);
    // A window closed for good may go after a new one took its label: only an emptied entry goes.
    connect(window, &QObject::destroyed, this, [this, label] {
        if (const auto found = m_windows.find(label); found != m_windows.end() && found->isNull())
            m_windows.erase(found);
    });
    emit windowCreated(window);
    return window;
}

WebWindow* WindowRegistry::find(const QString& label) const
{
    const auto found = m_windows.find(label);
    return found == m_windows.end() ? nullptr : found->data();
}

void WindowRegistry::close(const QString& label)
{
    if (WebWindow* window = find(label)) {
        m_windows.remove(label);
        window->hide();
        window->deleteLater();
    }
}

QStringList WindowRegistry::labels() const
{
    QStringList out;
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it)
        if (it.value())
            out << it.key();
    out.sort();
    return out;
}

void WindowRegistry::emitTo(const std::string& windowLabel, const std::string& event, const Json& payload)
{
    const QString label = QString::fromStdString(windowLabel);
    const QString name = QString::fromStdString(event);
    const QString body = QString::fromStdString(payload.dump(-1, ' ', false, Json::error_handler_t::replace));
    QPointer<WindowRegistry> self(this);
    // Delivery failures (no such window yet) are dropped: the receiver re-reads state on start.
    QMetaObject::invokeMethod(qApp, [self, label, name, body] {
        if (!self)
            return;
        if (auto* window = self->find(label))
            window->bridge()->deliverEvent(name, body);
    }, Qt::QueuedConnection);
}

std::shared_ptr<MainWindowHandle> WindowRegistry::mainWindowHandle()
{
    return std::make_shared<RegistryMainWindow>(this);
}

}  // namespace braxo
