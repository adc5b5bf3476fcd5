#include "app/shell/shell_commands.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QScreen>
#include <QUrl>
#include <QWebEngineView>
#include <QWindow>

#include "app/setup/app_identity.h"
#include "app/setup/link_policy.h"
#include "app/shell/host_bridge.h"
#include "app/shell/overlay_icon.h"
#include "app/shell/qt_tray_view.h"
#include "app/shell/web_window.h"
#include "app/shell/window_registry.h"
#include "commands/window_creation.h"

namespace braxo {

namespace {

std::string stringArg(const Json& args, const char* key, const std::string& fallback = {})
{
    const auto found = args.find(key);
    return found != args.end() && found->is_string() ? found->get<std::string>() : fallback;
}

std::optional<double> numberArg(const Json& args, const char* key)
{
    const auto found = args.find(key);
    if (found == args.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

// Top-level flags for a created window. A window that is not resizable keeps its programmatic
// size changes (the toast fits its content), so only the title-bar buttons follow the settings.
Qt::WindowFlags windowFlagsFor(const WindowCreation& creation)
{
    Qt::WindowFlags flags = Qt::Window;
    if (!creation.decorations)
        flags |= Qt::FramelessWindowHint;
    if (creation.alwaysOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    if (creation.skipTaskbar)
        flags |= Qt::Tool;
    if (!creation.shadow)
        flags |= Qt::NoDropShadowWindowHint;
    if (!creation.maximizable || !creation.minimizable) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (creation.maximizable)
            flags |= Qt::WindowMaximizeButtonHint;
        if (creation.minimizable)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

Json monitorJson(const QScreen* screen)
{
    if (!screen)
        return nullptr;
    const QRect area = screen->availableGeometry();
    const double scale = screen->devicePixelRatio();
    return {{"name", screen->name().toStdString()}, {"scaleFactor", scale},
        {"size", {{"width", screen->geometry().width() * scale}, {"height", screen->geometry().height() * scale}}},
        {"workArea", {{"x", area.x() * scale}, {"y", area.y() * scale}, {"width", area.width() * scale},
                         {"height", area.height() * scale}}}};
}

Status notify(const std::string& title, const std::string& body)
{
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify");
    call << QString::fromLatin1(kProductName.data(), kProductName.size()) << uint(0) << QString() << QString::fromStdString(title)
         << QString::fromStdString(body) << QStringList() << QVariantMap() << int(-1);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return Error{"notification service unavailable: " + reply.errorMessage().toStdString()};
    return ok();
}

}  // namespace

ShellCommands::ShellCommands(WindowRegistry* windows, AutostartEntry autostart, QtTrayView* tray)
    : m_windows(windows)
    , m_autostart(std::move(autostart))
    , m_tray(tray)
{
}

void ShellCommands::run(const std::string& windowLabel, std::string_view command, const Json& args, Responder respond)
{
    const QString caller = QString::fromStdString(windowLabel);
    const std::string name(command);
    QMetaObject::invokeMethod(qApp, [this, caller, name, args, respond = std::move(respond)] {
        respond(runOnGui(caller, name, args));
    }, Qt::QueuedConnection);
}

Result<Json> ShellCommands::runOnGui(const QString& caller, const std::string& command, const Json& args)
{
    if (!m_windows)
        return Error{"the window shell is shutting down"};
    if (command == "app.name")
        return Json(std::string(kProductName));
    if (command == "app.version")
        return Json(std::string(kAppVersion));
    if (command == "app.identifier")
        return Json(std::string(kAppIdentifier));
    if (command == "app.shell_version")
        return Json(std::string(qVersion()));
    if (command == "app.bundle_type")
        return Json("deb");
    if (command == "app.supports_multiple_windows")
        return Json(true);
    if (command == "autostart.enable") {
        if (auto status = m_autostart.enable(); !status)
            return status.error();
        return Json(nullptr);
    }
    if (command == "autostart.disable") {
        if (auto status = m_autostart.disable(); !status)
            return status.error();
        return Json(nullptr);
    }
    if (command == "autostart.is_enabled")
        return Json(m_autostart.isEnabled());
    if (command == "event.emit_to") {
        const std::string event = stringArg(args, "event");
        if (event.empty())
            return Error{"event.emit_to needs target and event"};
        m_windows->emitTo(stringArg(args, "target"), event, args.value("payload", Json(nullptr)));
        return Json(nullptr);
    }
    if (command == "event.emit") {
        const std::string event = stringArg(args, "event");
        if (event.empty())
            return Error{"event.emit needs event"};
        for (const auto& label : m_windows->labels())
            m_windows->emitTo(label.toStdString(), event, args.value("payload", Json(nullptr)));
        return Json(nullptr);
    }
    if (command == "event.listen" || command == "event.unlisten" || command == "app.register_listener")
        return Json(nullptr);  // listeners live in the page's bridge
    if (command == "opener.open_url") {
        const QUrl url(QString::fromStdString(stringArg(args, "url")));
        if (!opensInSystemBrowser(url.scheme().toStdString(), true, false))
            return Error{"opener.open_url only opens http, https, mailto and tel links"};
        QDesktopServices::openUrl(url);
        return Json(nullptr);
    }
    if (command == "notification.is_permission_granted")
        return Json(true);
    if (command == "notification.request_permission" || command == "notification.permission_state")
        return Json("granted");
    if (command == "notification.notify" || command == "notification.show") {
        if (auto status = notify(stringArg(args, "title"), stringArg(args, "body")); !status)
            return status.error();
        return Json(nullptr);
    }
    if (command == "tray.get_by_id") {
        if (!m_tray || stringArg(args, "id") != "main-tray")
            return Json(nullptr);
        return m_tray->describe();
    }
    if (command == "webview.create_webview_window")
        return createWindow(caller, args);
    if (command.starts_with("window."))
        return windowCommand(caller, command, args);
    return Error{command + " is not supported by this desktop build"};
}

Result<Json> ShellCommands::createWindow(const QString& caller, const Json& args)
{
    const auto decoded = decodeWindowCreation(caller.toStdString(), args);
    if (!decoded)
        return decoded.error();
    const WindowCreation& creation = *decoded;
    WebWindow* window = m_windows->create(QString::fromStdString(creation.label), QString::fromStdString(creation.url));
    if (!window)
        return Error{"a window labelled " + creation.label + " already exists"};
    window->setWindowTitle(QString::fromStdString(creation.title.value_or(std::string(kProductName))));
    window->setWindowFlags(windowFlagsFor(creation));
    if (creation.transparent)
        window->makeTransparent();
    if (!creation.focus)
        window->setAttribute(Qt::WA_ShowWithoutActivating);
    // Background throttling is off for every page of the application (see main.cpp), which is
    // what a window asking for "disabled" needs.
    if (!creation.decorations && creation.resizable)
        window->addResizeGrip();
    if (creation.minimumSize)
        window->setMinimumSize(creation.minimumSize->width, creation.minimumSize->height);
    if (creation.size)
        window->resize(creation.size->width, creation.size->height);
    if (creation.position)
        window->move(creation.position->x, creation.position->y);
    if (creation.visible)
        window->show();
    return Json(nullptr);
}

Result<Json> ShellCommands::windowCommand(const QString& caller, const std::string& command, const Json& args)
{
    if (command == "window.list_windows") {
        Json labels = Json::array();
        for (const auto& label : m_windows->labels())
            labels.push_back(label.toStdString());
        return labels;
    }
    if (command == "window.primary_monitor")
        return monitorJson(QGuiApplication::primaryScreen());
    if (command == "window.available_monitors") {
        Json monitors = Json::array();
        for (const auto* screen : QGuiApplication::screens())
            monitors.push_back(monitorJson(screen));
        return monitors;
    }

    const QString label = QString::fromStdString(stringArg(args, "label", caller.toStdString()));
    WebWindow* window = m_windows->find(label);
    if (!window)
        return Error{"no window labelled " + label.toStdString()};

    if (command == "window.show")
        window->show();
    else if (command == "window.hide")
        window->hide();
    else if (command == "window.set_focus") {
        window->raise();
        window->activateWindow();
    } else if (command == "window.unminimize")
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    else if (command == "window.start_dragging") {
        // Frameless windows are moved by the window manager from a press on their drag region.
        if (QWindow* handle = window->windowHandle(); !handle || !handle->startSystemMove())
            return Error{"window.start_dragging is not available for window " + label.toStdString()};
    } else if (command == "window.toggle_maximize")
        window->isMaximized() ? window->showNormal() : window->showMaximized();
    else if (command == "window.set_size") {
        const auto width = numberArg(args, "width");
        const auto height = numberArg(args, "height");
        if (!width || !height)
            return Error{"window.set_size needs width and height"};
        window->resize(static_cast<int>(*width), static_cast<int>(*height));
    } else if (command == "window.set_position") {
        const auto x = numberArg(args, "x");
        const auto y = numberArg(args, "y");
        if (!x || !y)
            return Error{"window.set_position needs x and y"};
        window->move(static_cast<int>(*x), static_cast<int>(*y));
    } else if (command == "window.set_always_on_top") {
        const bool visible = window->isVisible();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, args.value("alwaysOnTop", true));
        if (visible)
            window->show();
    } else if (command == "window.set_badge_count") {
        const auto count = numberArg(args, "count");
        if (count && (*count < 0 || *count != static_cast<double>(static_cast<std::int64_t>(*count))))
            return Error{"window.set_badge_count needs a whole count of zero or more, or null"};
        m_dockBadge->setCount(count ? std::optional<std::int64_t>(static_cast<std::int64_t>(*count)) : std::nullopt);
    } else if (command == "window.set_overlay_icon") {
        const Json icon = args.value("icon", Json(nullptr));
        if (icon.is_null()) {
            window->setWindowIcon(QIcon());
        } else {
            const Json png = icon.is_object() ? icon.value("png", Json(nullptr)) : Json(nullptr);
            const QIcon composed = png.is_string()
                ? iconWithOverlay(QApplication::windowIcon(), QByteArray::fromBase64(QByteArray::fromStdString(png.get<std::string>())))
                : QIcon();
            if (composed.isNull())
                return Error{"window.set_overlay_icon needs icon.png, an image in Base64, or a null icon"};
            window->setWindowIcon(composed);
        }
    } else if (command == "window.is_visible")
        return Json(window->isVisible());
    else if (command == "window.is_minimized")
        return Json(window->isMinimized());
    else if (command == "window.is_maximized")
        return Json(window->isMaximized());
    else if (command == "window.is_focused")
        return Json(window->isActiveWindow());
    else if (command == "window.is_always_on_top")
        return Json(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    else if (command == "window.title")
        return Json(window->windowTitle().toStdString());
    else if (command == "window.scale_factor")
        return Json(window->devicePixelRatioF());
    else if (command == "window.current_monitor")
        return monitorJson(window->screen());
    else if (command == "window.inner_size" || command == "window.outer_size") {
        const QSize size = command == "window.inner_size" ? window->size() : window->frameSize();
        const double scale = window->devicePixelRatioF();
        return Json({{"width", size.width() * scale}, {"height", size.height() * scale}});
    } else if (command == "window.inner_position" || command == "window.outer_position") {
        const QPoint at = command == "window.inner_position" ? window->geometry().topLeft() : window->frameGeometry().topLeft();
        const double scale = window->devicePixelRatioF();
        return Json({{"x", at.x() * scale}, {"y", at.y() * scale}});
    } else
        return Error{command + " is not supported by this desktop build"};
    return Json(nullptr);
}

}  // namespace braxo
