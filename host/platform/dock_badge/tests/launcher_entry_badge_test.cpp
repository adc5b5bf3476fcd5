/*
 * Checks, over a private D-Bus bus, what a dock hears when the badge count is set. Each table row
 * opens two named connections to that bus, one for the listener and one for the badge, so the
 * signal travels through the bus itself. The listener subscribes before the badge sends, then the
 * test pumps Qt events until an update arrives or five seconds pass. The rows share the bus but
 * not the connections.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

#include "platform/dock_badge/launcher_entry_badge.h"
#include "platform/lock_state/tests/private_bus.h"

namespace {

// What a dock hears: the application named, the count and whether to show it.
struct HeardUpdate {
    QString appUri;
    qint64 count = -1;
    bool visible = false;
};

class DockListener final : public QObject {
    Q_OBJECT
public:
    std::vector<HeardUpdate> heard;

public slots:
    void update(const QString& appUri, const QVariantMap& properties)
    {
        // A key absent from the map reads as 0 or false, because an invalid QVariant converts to
        // those.
        heard.push_back({appUri, properties.value(QStringLiteral("count")).toLongLong(), properties.value(QStringLiteral("count-visible")).toBool()});
    }
};

struct BadgeCase {
    std::string name;
    std::optional<std::int64_t> count;
    // Differs from `count` only for the empty optional, which is heard as 0.
    qint64 heardCount;
    bool visible;
};

class LauncherEntryBadgeUpdate : public testing::TestWithParam<BadgeCase> {
protected:
    static void SetUpTestSuite() { s_bus = std::make_unique<braxo::testing_support::PrivateBus>(); }
    static void TearDownTestSuite() { s_bus.reset(); }
    static inline std::unique_ptr<braxo::testing_support::PrivateBus> s_bus;
};

TEST_P(LauncherEntryBadgeUpdate, TellsTheDockTheCountAndWhetherToShowIt)
{
    int argc = 0;
    // Qt hands D-Bus signals to slots through the event loop, so the application object has to
    // exist first.
    QCoreApplication app(argc, nullptr);
    const QString address = QString::fromStdString(s_bus->address());
    // Qt keeps connections in a process-wide registry by name. The row "Count" gives "dock-Count"
    // and "dock-Count-app", two separate connections.
    const QString listenerName = QStringLiteral("dock-%1").arg(GetParam().name.c_str());
    QDBusConnection dock = QDBusConnection::connectToBus(address, listenerName);
    DockListener listener;
    // The empty service name accepts the signal from any sender. D-Bus does not keep signals for
    // late subscribers, so this comes before setCount.
    ASSERT_TRUE(dock.connect(QString(), QString::fromLatin1(braxo::LauncherEntryBadge::kObjectPath),
        QString::fromLatin1(braxo::LauncherEntryBadge::kInterface), QStringLiteral("Update"), &listener, SLOT(update(QString, QVariantMap))));

    const QString senderName = listenerName + QStringLiteral("-app");
    {
        braxo::LauncherEntryBadge badge(QDBusConnection::connectToBus(address, senderName), QStringLiteral("braxo-desk.desktop"));
        badge.setCount(GetParam().count);
    }
    QElapsedTimer waited;
    waited.start();
    while (listener.heard.empty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].appUri, QStringLiteral("application://braxo-desk.desktop"));
    EXPECT_EQ(listener.heard[0].count, GetParam().heardCount);
    EXPECT_EQ(listener.heard[0].visible, GetParam().visible);
    QDBusConnection::disconnectFromBus(senderName);
    QDBusConnection::disconnectFromBus(listenerName);
}

INSTANTIATE_TEST_SUITE_P(Table, LauncherEntryBadgeUpdate,
    testing::Values(BadgeCase{"Count", 150, 150, true}, BadgeCase{"Zero", 0, 0, false}, BadgeCase{"Cleared", std::nullopt, 0, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace

#include "launcher_entry_badge_test.moc"
