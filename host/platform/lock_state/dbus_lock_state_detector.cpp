/*
 * Asks D-Bus services whether the screen is locked and reduces their replies to locked, unlocked
 * or unknown. lockState() tries logind on the system bus, then the screen savers on the session
 * bus; both lookups send blocking calls and pass the replies through booleanAnswer(), where an
 * empty optional means "ask the next source". The factory at the end picks this detector, or one
 * that reports unknown when there is no application object.
 */
#include "platform/lock_state/dbus_lock_state_detector.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>

#include "platform/lock_state/platform_lock_state_detector.h"

namespace braxo {

namespace {

struct ScreenSaverService {
    const char* service;
    const char* path;
    const char* interface;
};

// Tried from first to last; the first one that gives a boolean ends the search.
constexpr ScreenSaverService kScreenSavers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
};

constexpr const char* kLogindSessionPaths[] = {
    "/org/freedesktop/login1/session/auto",
    "/org/freedesktop/login1/session/self",
};

// Accepts only a real boolean. Error replies, empty replies and other types give nothing, so the
// caller moves on. The type check matters because QVariant would convert a string such as "yes" to
// true.
std::optional<bool> booleanAnswer(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().constFirst();
    // Properties.Get returns its value wrapped in a variant, while GetActive returns a bare
    // boolean; unwrapping here lets both share this function.
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}

// Answers unknown: used where D-Bus cannot be reached at all.
class UnknownLockStateDetector final : public LockStateDetector {
public:
    [[nodiscard]] LockState lockState() override { return LockState::Unknown; }
};

}  // namespace

DBusLockStateDetector::DBusLockStateDetector(QDBusConnection systemBus, QDBusConnection sessionBus)
    : m_systemBus(std::move(systemBus))
    , m_sessionBus(std::move(sessionBus))
{
}

LockState DBusLockStateDetector::lockState()
{
    // Held across all the calls. With two logind paths and two screen savers, a caller can wait up
    // to about 4 x 500 ms = 2 s, plus the time of callers ahead of it.
    std::lock_guard lock(m_mutex);
    auto locked = logindLockedHint();
    if (!locked)
        locked = screenSaverActive();
    if (!locked)
        return LockState::Unknown;
    return *locked ? LockState::Locked : LockState::Unlocked;
}

std::optional<bool> DBusLockStateDetector::logindLockedHint()
{
    if (!m_systemBus.isConnected())
        return std::nullopt;
    for (const char* path : kLogindSessionPaths) {
        auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"), QString::fromLatin1(path),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("LockedHint");
        // The condition tests whether there is an answer, not its value: a hint of false returns
        // at once as "unlocked" and the second path is not asked.
        if (auto hint = booleanAnswer(m_systemBus.call(call, QDBus::Block, kCallTimeoutMs)))
            return hint;
    }
    return std::nullopt;
}

std::optional<bool> DBusLockStateDetector::screenSaverActive()
{
    if (!m_sessionBus.isConnected())
        return std::nullopt;
    for (const auto& saver : kScreenSavers) {
        const auto call = QDBusMessage::createMethodCall(QString::fromLatin1(saver.service), QString::fromLatin1(saver.path),
            QString::fromLatin1(saver.interface), QStringLiteral("GetActive"));
        if (auto active = booleanAnswer(m_sessionBus.call(call, QDBus::Block, kCallTimeoutMs)))
            return active;
    }
    return std::nullopt;
}

std::shared_ptr<LockStateDetector> makePlatformLockStateDetector()
{
    // QtDBus runs on the application object's machinery; without one the state cannot be read.
    if (!QCoreApplication::instance())
        return std::make_shared<UnknownLockStateDetector>();
    return std::make_shared<DBusLockStateDetector>(QDBusConnection::systemBus(), QDBusConnection::sessionBus());
}

}  // namespace braxo
