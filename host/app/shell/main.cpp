// braxo-desk: the desktop host with its window shell.

#include <QApplication>
#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/setup/app_identity.h"
#include "app/setup/content_security_policy.h"
#include "app/setup/development_directory.h"
#include "app/setup/host_setup.h"
#include "app/setup/main_window_size.h"
#include "app/setup/version_text.h"
#include "app/shell/asset_scheme_handler.h"
#include "app/shell/development_certificate.h"
#include "app/shell/page_crash_watcher.h"
#include "platform/http/extra_trust.h"
#include "app/shell/qt_tray_view.h"
#include "app/shell/resume_watcher.h"
#include "app/shell/shell_commands.h"
#include "app/shell/single_instance.h"
#include "app/shell/termination_signals.h"
#include "app/shell/web_window.h"
#include "app/shell/window_registry.h"
#include "commands/command_dispatcher.h"
#include "common/quit_signal.h"
#include "updater/updater_settings.h"

namespace {

[[noreturn]] void abortStart(const QString& message)
{
    std::fprintf(stderr, "braxo-desk: %s\n", qPrintable(message));
    std::exit(1);
}

QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        abortStart("missing embedded resource " + path);
    return QString::fromUtf8(file.readAll());
}

// Runs `source` in every page of the profile before the page's own scripts.
void installPageScript(QWebEngineProfile* profile, const QString& name, const QString& source)
{
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    profile->scripts()->insert(script);
}

// The host bridge is published to every page of the profile before the page's own scripts run.
void installBridgeScript(QWebEngineProfile* profile)
{
    installPageScript(profile, QStringLiteral("braxo-host-bridge"),
        readResource(":/qtwebchannel/qwebchannel.js") + "\n" + readResource(":/shell/bridge_shim.js"));
}

std::optional<braxo::MonitorWorkArea> workAreaOf(const QScreen* screen)
{
    if (!screen)
        return std::nullopt;
    const double scale = screen->devicePixelRatio();
    const QRect area = screen->availableGeometry();
    return braxo::MonitorWorkArea{static_cast<int>(area.width() * scale), static_cast<int>(area.height() * scale), scale};
}

void sizeAndCenterMainWindow(braxo::WebWindow* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const auto size = braxo::mainWindowStartSize(workAreaOf(screen));
    window->resize(size.width, size.height);
    if (screen) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

constexpr const char* kHelpText =
    "Usage: braxo-desk [--data-dir DIR]\n"
    "BraxoDesk desktop client: chat with calls, mail, drive and calendar of your organizations.\n"
    "\n"
    "Options:\n"
    "  --data-dir DIR   keep the application's data in DIR (default: $XDG_DATA_HOME/com.braxo.desk);\n"
    "                   a separate data directory is a separate instance\n"
    "  -h, --help       show this text and exit\n"
    "  -v, --version    show the version and how this copy is updated, and exit\n"
    "\n"
    "Environment:\n"
    "  QTWEBENGINE_REMOTE_DEBUGGING=PORT  open the pages to DevTools on PORT\n"
    "  QTWEBENGINE_DISABLE_SANDBOX=1      run the web engine without its sandbox (needed as root)\n"
    "\n"
    "Starting it while it runs brings the running window forward. Closing the window keeps it in the\n"
    "tray; the tray menu quits it. See braxo-desk(1).\n";

// The program's own path, as the updater and the start-at-login entry see it.
std::filesystem::path runningExecutable(const char* argv0)
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return path;
    return std::filesystem::absolute(argv0, error);
}

// --help and --version answer before anything needs a display, so they work in any terminal.
std::optional<int> answerInformationOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::fputs(kHelpText, stdout);
            return 0;
        }
        if (argument == "-v" || argument == "--version") {
            std::fputs(braxo::versionText(braxo::compiledUpdaterSettings(), runningExecutable(argv[0]),
                           BRAXO_DEVELOPMENT_SETTINGS != 0)
                           .c_str(),
                stdout);
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const auto status = answerInformationOptions(argc, argv))
        return *status;
    // glibc gives every thread that allocates its own heap arena and keeps what is freed in it;
    // the web engine's many threads then hold tens of megabytes they no longer use. Two arenas
    // for this process and the engine's processes it starts, and freed memory handed back below.
    mallopt(M_ARENA_MAX, 2);
    qputenv("MALLOC_ARENA_MAX", "2");
    // Hidden windows keep their scripts running at full speed: the service window never shows.
    // Each window gets a page process of its own (the engine's default for separate windows):
    // a long script in the main page never holds back the service's toasts, and a page process
    // that ends takes one window with it. Storage stays shared: every page is of one origin.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
        qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")
            + " --disable-background-timer-throttling --disable-renderer-backgrounding --enable-low-end-device-mode");
    braxo::AssetSchemeHandler::registerScheme();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(braxo::kPackageName.data(), braxo::kPackageName.size()));
    QApplication::setApplicationDisplayName(QString::fromLatin1(braxo::kProductName.data(), braxo::kProductName.size()));
    QApplication::setApplicationVersion(QString::fromLatin1(braxo::kAppVersion.data(), braxo::kAppVersion.size()));
    // Matches the installed desktop entry (braxo-desk.desktop), so desktops group the windows under it.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(braxo::kPackageName.data(), braxo::kPackageName.size()));
    QApplication::setOrganizationDomain("braxo.com");
    QApplication::setLayoutDirection(Qt::RightToLeft);  // native controls follow the Persian interface
    QApplication::setQuitOnLastWindowClosed(false);
    QIcon icon;
    for (const char* size : {"32x32", "128x128", "128x128@2x"})
        icon.addFile(QString(":/icons/%1.png").arg(size));
    QApplication::setWindowIcon(icon);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(braxo::kAppDescription.data(), braxo::kAppDescription.size()));
    QCommandLineOption dataDirOption("data-dir", "Where the application keeps its data (default: the platform's).", "dir");
    parser.addOption(dataDirOption);
    parser.process(app);

    braxo::HostSetupOptions setup;
    setup.dataDir = parser.isSet(dataDirOption) ? std::filesystem::path(parser.value(dataDirOption).toStdString())
                                                : braxo::defaultApplicationDataDirectory();
    if (std::error_code error; !std::filesystem::create_directories(setup.dataDir, error) && error)
        abortStart(QString("set-up failed: cannot create %1: %2")
                       .arg(QString::fromStdString(setup.dataDir.string()), QString::fromStdString(error.message())));

    // The data directory is this process's from the first moment (web profile, profile file): a
    // launch that cannot take it hands over to the process that has it. A separate data
    // directory is a separate instance (tests run side by side).
    const auto socketPath = braxo::singleInstanceSocketPath(setup.dataDir, braxo::privateRuntimeDirectoryCandidates());
    if (!socketPath)
        abortStart(QString("set-up failed: ") + QString::fromStdString(socketPath.error().message));
    braxo::SingleInstance instance(setup.dataDir, QString::fromStdString(socketPath->string()));
    const auto role = instance.claim();
    if (!role)
        abortStart(QString("set-up failed: ") + QString::fromStdString(role.error().message));
    if (*role == braxo::SingleInstance::Role::HandedOver)
        return 0;

    if (!QFile::exists(":/web/index.html"))
        abortStart("the web client is missing from this build");

    const QString profileDirectory = QString::fromStdString((setup.dataDir / "web-profile").string());
    if (const QByteArray trust = braxo::developmentCertificateSwitches(profileDirectory); !trust.isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " " + trust);
    // The host's own requests (saving downloads) accept the same certificates as the web views.
    QByteArray trustedPem;
    for (const auto& certificate : braxo::developmentTrustedCertificates())
        trustedPem += certificate.toPem();
    braxo::trustExtraCertificates(trustedPem.toStdString());

    auto* profile = new QWebEngineProfile(QStringLiteral("braxo-desk"), &app);
    profile->setPersistentStoragePath(profileDirectory);
    profile->setCachePath(QString::fromStdString((setup.dataDir / "web-cache").string()));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    // The profile only ever shows the application's own pages; notification and call sounds
    // play from windows nobody has clicked in (the hidden service window, toasts).
    profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    std::string mediaSources;
#if BRAXO_DEVELOPMENT_SETTINGS
    // A development build lets calls reach a media server on a plain loopback address (by
    // default the one scripts/livekit/run-server starts and the devserver names).
    mediaSources = braxo::developmentMediaSources(
        qEnvironmentVariable("BRAXO_DEV_MEDIA_URL", QStringLiteral("ws://127.0.0.1:7880")).toStdString());
#endif
    profile->installUrlSchemeHandler(QByteArray(braxo::kAssetScheme.data(), braxo::kAssetScheme.size()),
        new braxo::AssetSchemeHandler(profile, mediaSources));
    installBridgeScript(profile);
#if BRAXO_DEVELOPMENT_SETTINGS
    // A development build asks the directory named at run time, so the devserver may listen on
    // any port (the built-in address is the default).
    if (const QString url = qEnvironmentVariable("BRAXO_DEV_DIRECTORY_URL"); !url.isEmpty()) {
        const std::string origin = braxo::developmentDirectoryOrigin(url.toStdString());
        if (origin.empty())
            std::fprintf(stderr, "braxo-desk: BRAXO_DEV_DIRECTORY_URL must be https://localhost:<port>; ignored\n");
        else
            installPageScript(profile, QStringLiteral("braxo-development-directory"),
                QString::fromStdString(braxo::developmentDirectoryScript(origin)));
    }
#endif

    auto* windows = new braxo::WindowRegistry(profile);
    std::shared_ptr<braxo::HostEventSink> events(windows, [](braxo::HostEventSink*) {});
    auto mainWindowHandle = windows->mainWindowHandle();
    setup.events = events;
    setup.mainWindow = mainWindowHandle;
    setup.exitApplication = [] { QMetaObject::invokeMethod(qApp, [] { QApplication::exit(0); }, Qt::QueuedConnection); };
    // After an update is in place: hand the instance over to the new version, start it, end this one.
    setup.restartApplication = [&instance, &app](const std::filesystem::path& binary) -> braxo::Status {
        braxo::Status started = braxo::ok();
        braxo::runOnGuiThread([&] {
            instance.release();
            if (!QProcess::startDetached(QString::fromStdString(binary.string()), app.arguments().mid(1))) {
                started = braxo::Error{"could not start " + binary.string()};
                instance.listen();
                return;
            }
            QApplication::exit(0);
        });
        return started;
    };
    auto trayView = std::make_shared<braxo::QtTrayView>();
    setup.trayView = trayView;

    braxo::HostServices services;
    try {
        services = braxo::buildHostServices(setup);
    } catch (const std::exception& e) {
        abortStart(QString("set-up failed: ") + e.what());
    }

    if (services.tray) {
        std::weak_ptr<braxo::NotificationTray> tray = services.tray;
        trayView->connectTo(
            [tray](const std::string& id) {
                if (auto owner = tray.lock())
                    owner->menuItemChosen(id);
            },
            [tray](braxo::TrayIconEvent event) {
                if (auto owner = tray.lock())
                    owner->iconEvent(event);
            });
    }

    const auto executable = std::filesystem::path(QCoreApplication::applicationFilePath().toStdString());
    // At quit the network and prompt pools drop what has not started; the blocking pool finishes
    // its keychain and file writes. Downloads have their own pool so they never hold up prompts.
    using Queued = braxo::TaskPool::QueuedAtShutdown;
    braxo::CommandDispatcher dispatcher(services, std::make_shared<braxo::TaskPool>("async", 4, Queued::Drop),
        std::make_shared<braxo::TaskPool>("blocking", 4, Queued::Finish),
        std::make_shared<braxo::ShellCommands>(windows, braxo::AutostartEntry(braxo::AutostartEntry::defaultDirectory(), executable),
            trayView.get()),
        std::make_shared<braxo::TaskPool>("transfer", 3, Queued::Drop));
    windows->setDispatcher(&dispatcher);
    new braxo::PageCrashWatcher(windows);

    braxo::WebWindow* mainWindow = windows->create("main", "index.html");
    mainWindow->setWindowTitle("BraxoDesk");
    mainWindow->setMinimumSize(1120, 680);
    mainWindow->setCloseInterceptor([&] { braxo::hideMainWindowOnClose(services, mainWindowHandle.get()); });
    QObject::connect(mainWindow, &braxo::WebWindow::stateChanged, [&] {
        braxo::publishMainWindowState(services, mainWindowHandle.get());
    });

    braxo::WebWindow* serviceWindow = windows->create("notification-service", "notification-service.html");
    serviceWindow->setWindowTitle("BraxoDesk Notification Service");
    serviceWindow->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    serviceWindow->resize(1, 1);

    // Launches that arrived while this one was starting are answered once the event loop runs.
    QObject::connect(&instance, &braxo::SingleInstance::secondLaunch, [&] {
        braxo::focusMainWindow(services, mainWindowHandle.get());
    });

    braxo::TerminationSignals termination;
    QObject::connect(&termination, &braxo::TerminationSignals::terminationRequested, &app, [] { QApplication::exit(0); });

    braxo::ResumeWatcher resumeWatcher([&] { braxo::applicationResumed(services, mainWindowHandle.get()); });

    // An idle application hands the heap memory it has freed back to the system once a minute.
    QTimer trimHeap;
    QObject::connect(&trimHeap, &QTimer::timeout, [] { malloc_trim(0); });
    trimHeap.start(60000);

    sizeAndCenterMainWindow(mainWindow);
    mainWindow->show();
    braxo::publishMainWindowState(services, mainWindowHandle.get());

    const int status = app.exec();
    // A launch from now on waits for this process to end rather than handing over to it; then
    // transfers and keychain waits give up, so the pools below are joined promptly.
    instance.release();
    braxo::announceQuit();
    // Pages go before the profile so their storage is written out in order.
    for (const auto& label : windows->labels())
        delete windows->find(label);
    windows->setDispatcher(nullptr);
    return status;
}
