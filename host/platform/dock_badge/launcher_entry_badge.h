#pragma once

#include <QDBusConnection>
#include <QString>

#include "platform/dock_badge/dock_badge.h"

namespace braxo {

// Linux: the launcher entry signal (com.canonical.Unity.LauncherEntry.Update) on the session
// bus, naming the application by its desktop file. Docks that do not listen simply ignore it.
class LauncherEntryBadge final : public DockBadge {
public:
    static constexpr const char* kObjectPath = "/com/braxo/desk/launcher";
    static constexpr const char* kInterface = "com.canonical.Unity.LauncherEntry";

    LauncherEntryBadge(QDBusConnection sessionBus, QString desktopFileName);

    void setCount(std::optional<std::int64_t> count) override;

private:
    QDBusConnection m_bus;
    QString m_appUri;
};

}  // namespace braxo
