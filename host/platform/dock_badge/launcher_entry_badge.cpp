/*
 * Shows a count on the launcher icon by sending a D-Bus signal that names the application by its
 * desktop file and carries the new properties. A signal has no reply, so setCount() does not learn
 * whether a launcher acted on it.
 */
#include "platform/dock_badge/launcher_entry_badge.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace braxo {

LauncherEntryBadge::LauncherEntryBadge(QDBusConnection sessionBus, QString desktopFileName)
    : m_bus(std::move(sessionBus)), m_appUri(QStringLiteral("application://") + desktopFileName)
{
}

void LauncherEntryBadge::setCount(std::optional<std::int64_t> count)
{
    QDBusMessage update = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), QString::fromLatin1(kInterface), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("count"), QVariant::fromValue<qint64>(count.value_or(0)));
    // Zero and negative counts hide the badge, as no count does.
    properties.insert(QStringLiteral("count-visible"), count.has_value() && *count > 0);
    update << m_appUri << properties;
    m_bus.send(update);
}

std::unique_ptr<DockBadge> makePlatformDockBadge()
{
    return std::make_unique<LauncherEntryBadge>(QDBusConnection::sessionBus(), QStringLiteral("braxo-desk.desktop"));
}

}  // namespace braxo
