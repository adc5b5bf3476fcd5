/*
 * Answers the commands a page sends to its desktop shell, from application facts and autostart to
 * paths, notifications, links, the tray and windows. A call enters through run, which queues it to
 * the GUI thread; runOnGui then matches the name, answers short commands itself and passes the
 * rest to a helper by prefix. Helpers return a JSON value or an error, and that result goes to the
 * caller's responder. Geometry is reported with Qt's device-independent numbers multiplied by the
 * pixel ratio. Ids of shown notifications are kept between calls so that they can later be listed
 * and closed.
 */
#include "app/shell/shell_commands.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QStandardPaths>
#include <QScreen>
#include <QUrl>
#include <QWebEngineView>
#include <QWindow>

#include <cmath>
#include <map>

#include "app/setup/app_identity.h"
#include "app/setup/link_policy.h"
#include "app/shell/host_bridge.h"
#include "app/shell/overlay_icon.h"
#include "app/shell/qt_tray_view.h"
#include "app/shell/web_window.h"
#include "app/shell/window_registry.h"
#include "commands/window_arguments.h"
#include "commands/window_creation.h"

namespace braxo {

namespace {

// A missing key and a value of another type both give the fallback, so a caller that must tell
// them apart has to look at args itself.
std::string stringArg(const Json& args, const char* key, const std::string& fallback = {})
{
    const auto found = args.find(key);
    return found != args.end() && found->is_string() ? found->get<std::string>() : fallback;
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
    // CustomizeWindowHint turns off the default title bar, so the title, the close button and
    // whichever button is still allowed must be named again. With maximizable false and
    // minimizable true the window gets title, close and minimize. With both true nothing is added
    // and the defaults stay.
    if (!creation.maximizable || !creation.minimizable) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (creation.maximizable)
            flags |= Qt::WindowMaximizeButtonHint;
        if (creation.minimizable)
            flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

// Describes a screen in physical pixels: a geometry of 1920 by 1080 at ratio 1.5 is reported as
// 2880 by 1620. The work area comes from availableGeometry, which leaves out space reserved by
// panels. No screen gives JSON null, so callers can pass a pointer without testing it.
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

// Shows one desktop notification and returns the id the service gave it, which closeNotification
// needs later. The call blocks the GUI thread for at most two seconds.
Result<std::uint32_t> notify(const std::string& title, const std::string& body)
{
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify");
    // The D-Bus signature is built from these C++ types, so the explicit uint and int and the
    // empty list and map must stay, in this order. Replaced id 0 asks for a new notification, and
    // timeout -1 leaves the duration to the service.
    call << QString::fromLatin1(kProductName.data(), kProductName.size()) << uint(0) << QString() << QString::fromStdString(title)
         << QString::fromStdString(body) << QStringList() << QVariantMap() << int(-1);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return Error{"notification service unavailable: " + reply.errorMessage().toStdString()};
    return reply.arguments().isEmpty() ? 0u : reply.arguments().front().toUInt();
}

void closeNotification(std::uint32_t id)
{
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "CloseNotification");
    call << uint(id);
    // The reply is ignored: the notification may already have gone from the screen, and the
    // callers have dropped its id by then or do so right after.
    QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
}

// The string items of `args[key]`, or nothing when it is not an array of strings.
std::optional<QStringList> stringsArg(const Json& args, const char* key)
{
    // An empty array is accepted and gives an empty list, which is different from nothing:
    // path.join then answers "." and path.resolve the working directory.
    const auto found = args.find(key);
    if (found == args.end() || !found->is_array())
        return std::nullopt;
    QStringList out;
    for (const auto& item : *found) {
        if (!item.is_string())
            return std::nullopt;
        out << QString::fromStdString(item.get<std::string>());
    }
    return out;
}

// Lexical path operations on this platform's paths ("/" separated); nothing is read from disk.
Result<Json> pathCommand(const std::string& command, const Json& args)
{
    const QString path = QString::fromStdString(stringArg(args, "path"));
    if (command == "path.is_absolute")
        return Json(QDir::isAbsolutePath(path));
    // An empty path is handled apart because cleanPath would leave it empty. Otherwise
    // "a/./b/../c" becomes "a/c".
    if (command == "path.normalize")
        return Json(path.isEmpty() ? std::string(".") : QDir::cleanPath(path).toStdString());
    if (command == "path.dirname") {
        // Cleaning first removes a trailing slash, so "/usr/lib/" gives "/usr" and not "/usr/lib".
        // A slash at index 0 is the root itself, so both "/usr" and "/" give "/", while a bare
        // "notes" has no slash and is an error.
        const QString clean = QDir::cleanPath(path);
        const qsizetype slash = clean.lastIndexOf('/');
        if (slash < 0)
            return Error{"path.dirname: " + path.toStdString() + " has no parent"};
        return Json(slash == 0 ? std::string("/") : clean.left(slash).toStdString());
    }
    if (command == "path.basename" || command == "path.extname") {
        const QString name = QDir::cleanPath(path).section('/', -1);
        if (name.isEmpty() || name == "." || name == "..")
            return Error{command + ": " + path.toStdString() + " names no file"};
        const qsizetype dot = name.lastIndexOf('.');
        if (command == "path.extname") {
            // A dot at index 0 marks a hidden file, not an extension, so ".profile" is refused
            // just like a name without a dot. For "a.tar.gz" the last dot counts and the answer is
            // "gz", without the dot.
            if (dot <= 0)
                return Error{"path.extname: " + name.toStdString() + " has no extension"};
            return Json(name.mid(dot + 1).toStdString());
        }
        const QString ext = QString::fromStdString(stringArg(args, "ext"));
        // The suffix is removed as plain text, dot included only if the caller sent it: "a.txt"
        // with ".txt" gives "a", with "txt" it gives "a.". A name equal to the suffix is kept
        // whole, so the result is never empty.
        return Json((!ext.isEmpty() && name.endsWith(ext) && name != ext ? name.chopped(ext.size()) : name).toStdString());
    }
    const auto paths = stringsArg(args, "paths");
    if (!paths)
        return Error{command + " needs paths, an array of strings"};
    if (command == "path.join") {
        QString joined;
        for (const auto& part : *paths) {
            if (part.isEmpty())
                continue;
            // An absolute part discards what came before it, so "a" and "/b" give "/b". Cleaning
            // waits until the end, which lets a later ".." cancel an earlier part: "usr", "lib",
            // "../bin" give "usr/bin".
            joined = joined.isEmpty() || part.startsWith('/') ? part : joined + "/" + part;
        }
        return Json(joined.isEmpty() ? std::string(".") : QDir::cleanPath(joined).toStdString());
    }
    // path.resolve: from the working directory, each absolute part starting afresh.
    QString resolved = QDir::currentPath();
    // With the working directory at "/home/u", the parts "a" and "../b" give "/home/u/b", while
    // "a", "/srv" and "c" give "/srv/c". An empty part adds only a slash, which cleanPath removes.
    for (const auto& part : *paths)
        resolved = part.startsWith('/') ? part : resolved + "/" + part;
    return Json(QDir::cleanPath(resolved).toStdString());
}

// The user's and the application's folders by name: "home", "desktop", "document", "download",
// "picture", "video", "audio", "cache", "config", "data", "temp", "runtime", "appData",
// "appConfig", "appCache", "appLocalData", "appLog".
Result<Json> resolveDirectory(const Json& args)
{
    // Names that map straight to a Qt location stand in this table. The application's own folders
    // are built below by adding the application identifier to the generic folder, and appData and
    // appLocalData share one result.
    static const std::map<std::string, QStandardPaths::StandardLocation> kLocations = {
        {"home", QStandardPaths::HomeLocation}, {"desktop", QStandardPaths::DesktopLocation},
        {"document", QStandardPaths::DocumentsLocation}, {"download", QStandardPaths::DownloadLocation},
        {"picture", QStandardPaths::PicturesLocation}, {"video", QStandardPaths::MoviesLocation},
        {"audio", QStandardPaths::MusicLocation}, {"cache", QStandardPaths::GenericCacheLocation},
        {"config", QStandardPaths::GenericConfigLocation}, {"data", QStandardPaths::GenericDataLocation},
        {"temp", QStandardPaths::TempLocation}, {"runtime", QStandardPaths::RuntimeLocation},
    };
    const std::string name = stringArg(args, "directory");
    const QString app = QString::fromLatin1(kAppIdentifier.data(), kAppIdentifier.size());
    QString folder;
    if (const auto found = kLocations.find(name); found != kLocations.end())
        folder = QStandardPaths::writableLocation(found->second);
    else if (name == "appData" || name == "appLocalData")
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + app;
    else if (name == "appConfig")
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + app;
    else if (name == "appCache")
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/" + app;
    else if (name == "appLog")
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + app + "/logs";
    else
        return Error{"path.resolve_directory: unknown directory " + name};
    // Qt returns an empty string when it cannot determine a location. Going on would turn the
    // optional sub-path into one that starts at the root.
    if (folder.isEmpty())
        return Error{"path.resolve_directory: this system has no " + name + " directory"};
    const QString inside = QString::fromStdString(stringArg(args, "path"));
    // The path is cleaned before the test so that a ".." in the middle counts too: "a/../../b"
    // becomes "../b" and is refused, while "a/../b" becomes "b" and passes. A leading slash is
    // refused rather than joined.
    if (inside.startsWith('/') || QDir::cleanPath(inside).startsWith(".."))
        return Error{"path.resolve_directory: path must stay inside the directory"};
    return Json(QDir::cleanPath(inside.isEmpty() ? folder : folder + "/" + inside).toStdString());
}

// Shows a file in the desktop's file manager, selected.
Status revealInFolder(const QString& path)
{
    const QFileInfo file(path);
    // A relative path is refused rather than read against the working directory. A folder passes
    // as well, since exists does not ask for a regular file.
    if (!file.isAbsolute() || !file.exists())
        return Error{"opener.reveal_item_in_dir: no file at " + path.toStdString()};
    QDBusMessage call = QDBusMessage::createMethodCall(
        "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems");
    // ShowItems takes a list of file URIs and a startup id, which is left empty here. The wait is
    // up to five seconds and holds the GUI thread.
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return Error{"no file manager answered: " + reply.errorMessage().toStdString()};
    return ok();
}

bool darkPalette()
{
    // Lightness runs from 0 to 255, so the middle divides the themes: a window colour of #202020
    // has lightness 32 and counts as dark, #f0f0f0 has 240 and counts as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace

// The tray may be null; tray.get_by_id then reports that there is no such icon.
ShellCommands::ShellCommands(WindowRegistry* windows, AutostartEntry autostart, QtTrayView* tray)
    : m_windows(windows)
    , m_autostart(std::move(autostart))
    , m_tray(tray)
{
}

// Returns before the command has run, even when called on the GUI thread, and the responder is
// later called on the GUI thread. The label, name and arguments are copied because the view and
// references may not outlive this call. The lambda also holds this object's address, so the object
// must still exist when the queue reaches it.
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
    // Every command passes this test when it actually runs, so the code below and the helpers use
    // m_windows without testing it again.
    if (!m_windows)
        return Error{"the window shell is shutting down"};
    if (command == "app.name")
        return Json(std::string(kProductName));
    if (command == "app.version")
        return Json(std::string(kAppVersion));
    if (command == "app.identifier")
        return Json(std::string(kAppIdentifier));
    // This is the version of the Qt library loaded at run time, which can differ from the one used
    // for building.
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
        // A broadcast is one emitTo per window label, and the sending window is among them if it
        // is still registered. A missing payload is delivered as null.
        for (const auto& label : m_windows->labels())
            m_windows->emitTo(label.toStdString(), event, args.value("payload", Json(nullptr)));
        return Json(nullptr);
    }
    if (command == "event.listen" || command == "event.unlisten" || command == "app.register_listener")
        return Json(nullptr);  // listeners live in the page's bridge
    if (command == "opener.open_url") {
        const QUrl url(QString::fromStdString(stringArg(args, "url")));
        // The test must come before openUrl, which would otherwise pass a scheme of whatever kind
        // to the desktop's handler for it. Only the scheme is looked at, not the host or path.
        if (!opensInSystemBrowser(url.scheme().toStdString(), true, false))
            return Error{"opener.open_url only opens http, https, mailto and tel links"};
        QDesktopServices::openUrl(url);
        return Json(nullptr);
    }
    if (command == "opener.reveal_item_in_dir") {
        if (auto status = revealInFolder(QString::fromStdString(stringArg(args, "path"))); !status)
            return status.error();
        return Json(nullptr);
    }
    if (command.starts_with("notification."))
        return notificationCommand(command, args);
    // This has to stand before the "path." prefix test, because pathCommand treats a name it does
    // not match as path.resolve and would ask for a paths array.
    if (command == "path.resolve_directory")
        return resolveDirectory(args);
    if (command.starts_with("path."))
        return pathCommand(command, args);
    if (command == "tray.get_by_id") {
        // An unknown id or an absent tray is answered with null rather than an error, so a page
        // can ask whether the icon exists.
        if (!m_tray || stringArg(args, "id") != "main-tray")
            return Json(nullptr);
        return m_tray->describe();
    }
    // Matched before the "webview." prefix because creation needs the arguments, which
    // webviewCommand ignores, and does not need the caller's window to be found first.
    if (command == "webview.create_webview_window")
        return createWindow(caller, args);
    if (command.starts_with("webview."))
        return webviewCommand(caller, command, args);
    if (command.starts_with("window."))
        return windowCommand(caller, command, args);
    return Error{command + " is not supported by this desktop build"};
}

Result<Json> ShellCommands::notificationCommand(const std::string& command, const Json& args)
{
    // The desktop's Notify call has no permission step, so the permission questions have fixed
    // answers and nothing is asked of the person.
    if (command == "notification.is_permission_granted")
        return Json(true);
    if (command == "notification.request_permission" || command == "notification.permission_state")
        return Json("granted");
    if (command == "notification.register_listener")
        return Json(nullptr);  // listeners live in the page's bridge
    if (command == "notification.notify" || command == "notification.show" || command == "notification.batch") {
        std::vector<Json> items;
        if (command == "notification.batch") {
            const auto list = args.find("notifications");
            if (list == args.end() || !list->is_array())
                return Error{"notification.batch needs notifications, an array"};
            items.assign(list->begin(), list->end());
        } else {
            // A single notification may come wrapped in an options object or as the arguments
            // themselves; both end up as one item, so the loop below serves these commands and
            // batch alike.
            items.push_back(args.contains("options") && args["options"].is_object() ? args["options"] : args);
        }
        for (const auto& item : items) {
            // The first failure ends the loop. If the second of three items fails, the first stays
            // on screen with its id recorded, the third is never sent, and the caller gets the
            // error.
            auto shown = notify(stringArg(item, "title"), stringArg(item, "body"));
            if (!shown)
                return shown.error();
            m_shownNotifications.push_back(shown.value());
        }
        return Json(nullptr);
    }
    if (command == "notification.get_active") {
        Json active = Json::array();
        // The list comes from the ids recorded when notifications were shown; the notification
        // service is not asked.
        for (const auto id : m_shownNotifications)
            active.push_back({{"id", id}});
        return active;
    }
    if (command == "notification.get_pending")
        return Json::array();  // nothing is scheduled for later on this desktop
    if (command == "notification.cancel_all") {
        for (const auto id : m_shownNotifications)
            closeNotification(id);
        m_shownNotifications.clear();
        return Json(nullptr);
    }
    if (command == "notification.cancel" || command == "notification.remove_active") {
        const auto list = args.find("notifications");
        if (list == args.end() || !list->is_array())
            return Error{command + " needs notifications, an array of ids"};
        for (const auto& item : *list) {
            // An item may be an object with an id or the bare number. Negative numbers, fractions
            // and strings are refused, but ids handled earlier in the same list have already been
            // closed by then.
            const Json id = item.is_object() ? item.value("id", Json(nullptr)) : item;
            if (!id.is_number_unsigned())
                return Error{command + " needs notifications, an array of ids"};
            const auto value = id.get<std::uint32_t>();
            // Only ids recorded here are closed, so a page cannot dismiss another program's
            // notification by its number. With 7 recorded, a request for 7 and 9 closes 7 and
            // passes over 9 without an error.
            if (std::erase(m_shownNotifications, value) > 0)
                closeNotification(value);
        }
        return Json(nullptr);
    }
    return Error{command + " is not supported by this desktop build"};
}

Result<Json> ShellCommands::webviewCommand(const QString& caller, const std::string& command, const Json&)
{
    if (command == "webview.get_all_webviews") {
        Json views = Json::array();
        // A window holds one page view, so its label serves as the name of both.
        for (const auto& label : m_windows->labels())
            views.push_back({{"label", label.toStdString()}, {"windowLabel", label.toStdString()}});
        return views;
    }
    // The commands from here on act on the calling window itself; a label in the arguments is not
    // read.
    WebWindow* window = m_windows->find(caller);
    if (!window)
        return Error{"no window labelled " + caller.toStdString()};
    const double scale = window->devicePixelRatioF();
    // The view's position is relative to its window, not to the screen.
    if (command == "webview.position")
        return Json({{"x", window->view()->x() * scale}, {"y", window->view()->y() * scale}});
    if (command == "webview.size")
        return Json({{"width", window->view()->width() * scale}, {"height", window->view()->height() * scale}});
    if (command == "webview.toggle_devtools") {
        window->toggleDevTools();
        return Json(nullptr);
    }
    return Error{command + " is not supported by this desktop build"};
}

Result<Json> ShellCommands::createWindow(const QString& caller, const Json& args)
{
    // Decoding comes first, so bad arguments leave no half-made window behind. The label must be
    // free, since create gives null for one in use.
    const auto decoded = decodeWindowCreation(caller.toStdString(), args);
    if (!decoded)
        return decoded.error();
    const WindowCreation& creation = *decoded;
    WebWindow* window = m_windows->create(QString::fromStdString(creation.label), QString::fromStdString(creation.url));
    if (!window)
        return Error{"a window labelled " + creation.label + " already exists"};
    window->setWindowTitle(QString::fromStdString(creation.title.value_or(std::string(kProductName))));
    // Flags and attributes are set while the window is still hidden: setWindowFlags hides a
    // visible window, and WA_ShowWithoutActivating matters only at the moment of showing.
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
    // The minimum is already in place, and Qt holds a resize to it: a width of 200 with a minimum
    // of 300 gives 300. Showing comes last, so the window first appears with its final size and
    // position.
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
    if (command == "window.cursor_position") {
        const QPoint at = QCursor::pos();
        const QScreen* screen = QGuiApplication::screenAt(at);
        // Where no screen contains the cursor the ratio falls back to 1, and Qt's coordinates are
        // returned unchanged.
        const double scale = screen ? screen->devicePixelRatio() : 1.0;
        return Json({{"x", at.x() * scale}, {"y", at.y() * scale}});
    }
    if (command == "window.monitor_from_point") {
        const auto x = finiteNumberArgument(args, "x");
        const auto y = finiteNumberArgument(args, "y");
        if (!x || !y)
            return Error{"window.monitor_from_point needs x and y"};
        for (const auto* screen : QGuiApplication::screens()) {
            const double scale = screen->devicePixelRatio();
            // The point arrives in physical pixels, so it is divided by the ratio of the screen
            // being tested. At ratio 1.5 the point 2400, 900 becomes 1600, 600, which lies on a
            // 1920 by 1080 screen at the origin. The first screen that contains it wins, and none
            // gives null.
            if (screen->geometry().contains(QPoint(static_cast<int>(*x / scale), static_cast<int>(*y / scale))))
                return monitorJson(screen);
        }
        return Json(nullptr);
    }
    if (command == "window.available_monitors") {
        Json monitors = Json::array();
        for (const auto* screen : QGuiApplication::screens())
            monitors.push_back(monitorJson(screen));
        return monitors;
    }

    // The dispatcher has checked that the caller may act on this window.
    const QString label = QString::fromStdString(stringArg(args, "label", caller.toStdString()));
    // Without a label the command applies to the caller's own window. The commands above need no
    // window and so are answered before this lookup.
    WebWindow* window = m_windows->find(label);
    if (!window)
        return Error{"no window labelled " + label.toStdString()};

    // The actions in this chain run on to the shared null at the end, while the questions return
    // their answer at once. After the close branch the window pointer must not be used again.
    if (command == "window.close") {
        // Gone for good, so the next create makes the window and its page anew.
        m_windows->close(label);
    } else if (command == "window.show")
        window->show();
    else if (command == "window.hide")
        window->hide();
    else if (command == "window.set_focus") {
        window->raise();
        // Raising only changes the stacking order, so activation is requested separately for
        // keyboard focus. In the next branch just the minimized bit is cleared, so a window that
        // was maximized before comes back maximized.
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
        const auto size = decodeWindowSize(args);
        if (!size)
            return size.error();
        window->resize(size->width, size->height);
    } else if (command == "window.set_position") {
        const auto position = decodeWindowPosition(args);
        if (!position)
            return position.error();
        window->move(position->x, position->y);
    } else if (command == "window.set_always_on_top") {
        // Changing a window flag makes Qt hide the window, so its visibility is read first and
        // restored afterwards. A window that was hidden stays hidden.
        const bool visible = window->isVisible();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, args.value("alwaysOnTop", true));
        if (visible)
            window->show();
    } else if (command == "window.set_badge_count") {
        const auto count = decodeBadgeCount(args);
        if (!count)
            return count.error();
        // The count goes to one shared badge, not to the window; the label only has to name an
        // existing one.
        m_dockBadge->setCount(*count);
    } else if (command == "window.set_overlay_icon") {
        const Json icon = args.value("icon", Json(nullptr));
        if (icon.is_null()) {
            // With no icon of its own, the window falls back to the application's icon, which
            // removes the overlay.
            window->setWindowIcon(QIcon());
        } else {
            const Json png = icon.is_object() ? icon.value("png", Json(nullptr)) : Json(nullptr);
            // The overlay is drawn on the application's icon, not on the window's current one, so
            // repeated calls replace the overlay instead of stacking it. On a missing or
            // unreadable image the window keeps the icon it had.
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
    else if (command == "window.is_fullscreen")
        return Json(window->isFullScreen());
    else if (command == "window.is_decorated")
        return Json(!window->windowFlags().testFlag(Qt::FramelessWindowHint));
    else if (command == "window.is_resizable")
        return Json(window->minimumSize() != window->maximumSize());
    else if (command == "window.is_maximizable" || command == "window.is_minimizable") {
        // Without a customized title bar every button is there.
        const Qt::WindowFlags flags = window->windowFlags();
        const auto button = command == "window.is_maximizable" ? Qt::WindowMaximizeButtonHint : Qt::WindowMinimizeButtonHint;
        // Reads back what windowFlagsFor set: a window created with maximizable false and
        // minimizable true answers false to is_maximizable and true to is_minimizable.
        return Json(!flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(button));
    } else if (command == "window.is_closable")
        return Json(!window->windowFlags().testFlag(Qt::CustomizeWindowHint) || window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    else if (command == "window.is_enabled")
        return Json(window->isEnabled());
    else if (command == "window.theme")
        return Json(darkPalette() ? "dark" : "light");
    else if (command == "window.is_always_on_top")
        return Json(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    else if (command == "window.title")
        return Json(window->windowTitle().toStdString());
    else if (command == "window.scale_factor")
        return Json(window->devicePixelRatioF());
    else if (command == "window.current_monitor")
        return monitorJson(window->screen());
    else if (command == "window.inner_size" || command == "window.outer_size") {
        // The inner size leaves out the window frame and the outer size includes it. An inner size
        // of 800 by 600 at ratio 1.25 is reported as 1000 by 750.
        const QSize size = command == "window.inner_size" ? window->size() : window->frameSize();
        const double scale = window->devicePixelRatioF();
        return Json({{"width", size.width() * scale}, {"height", size.height() * scale}});
    } else if (command == "window.inner_position" || command == "window.outer_position") {
        // geometry starts at the content's top left corner and frameGeometry at the frame's, so
        // the two answers differ by the title bar and border, where the window has them.
        const QPoint at = command == "window.inner_position" ? window->geometry().topLeft() : window->frameGeometry().topLeft();
        const double scale = window->devicePixelRatioF();
        return Json({{"x", at.x() * scale}, {"y", at.y() * scale}});
    } else
        return Error{command + " is not supported by this desktop build"};
    return Json(nullptr);
}

}  // namespace braxo
