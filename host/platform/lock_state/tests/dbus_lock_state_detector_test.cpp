/*
 * Runs the detector against fake logind and screen saver services on a private bus. Each table
 * case lists the services to register and the expected state; FakeServices puts them on the bus
 * and answers from its own thread while the detector blocks the test's thread. The suite shares
 * one bus daemon, and each case takes its services and connections down again so that the next
 * starts from an empty bus.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/lock_state/dbus_lock_state_detector.h"
#include "platform/lock_state/tests/private_bus.h"

namespace {

using braxo::LockState;

// Answers every call on its path with `answer` (a boolean, or a string for a malformed answer).
// GetActive replies with the value itself; Properties.Get wraps it in a variant, as logind does.
class FakeDBusObject final : public QDBusVirtualObject {
public:
    explicit FakeDBusObject(QVariant answer) : m_answer(std::move(answer)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // The detector has to cope with both reply shapes, so the called member decides whether
        // the answer is wrapped.
        const QVariant value = message.member() == QLatin1String("Get") ? QVariant::fromValue(QDBusVariant(m_answer)) : m_answer;
        connection.send(message.createReply(value));
        // True tells QtDBus that the call was handled, so it sends no error reply of its own.
        return true;
    }

private:
    QVariant m_answer;
};

struct FakeService {
    std::string service;
    std::string path;
    QVariant answer;
};

// Registers fake services on the private bus, each on a connection of its own, served by a
// thread with an event loop (the detector's calls block the test's thread).
class FakeServices final {
public:
    FakeServices(const QString& address, const std::vector<FakeService>& services)
    {
        m_thread.start();
        for (const auto& fake : services) {
            // connectToBus() returns the existing connection when a name is used again, so the
            // counter gives each fake a fresh one.
            const QString name = QStringLiteral("fake-%1").arg(++s_connections);
            auto connection = QDBusConnection::connectToBus(address, name);
            auto* object = new FakeDBusObject(fake.answer);
            // Done before registration so that calls are handled on the serving thread. On the
            // test's thread they would wait behind the detector's blocking call until it timed
            // out.
            object->moveToThread(&m_thread);
            EXPECT_TRUE(connection.registerService(QString::fromStdString(fake.service)));
            EXPECT_TRUE(connection.registerVirtualObject(QString::fromStdString(fake.path), object));
            m_connections.push_back(name);
            m_objects.push_back(object);
        }
    }

    ~FakeServices()
    {
        // The order matters: disconnecting stops new calls, then the thread is ended and waited
        // for, and only then are the objects deleted, when no handler can still be running on
        // them.
        for (const auto& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_thread.quit();
        m_thread.wait();
        for (auto* object : m_objects)
            delete object;
    }

private:
    // Static because each test builds its own FakeServices in the same process, and connection
    // names must not repeat between them.
    static inline int s_connections = 0;
    QThread m_thread;
    std::vector<QString> m_connections;
    std::vector<FakeDBusObject*> m_objects;
};

const char* kLogind = "org.freedesktop.login1";
const char* kAutoSession = "/org/freedesktop/login1/session/auto";
const char* kSelfSession = "/org/freedesktop/login1/session/self";
const char* kFreedesktopSaver = "org.freedesktop.ScreenSaver";
const char* kFreedesktopSaverPath = "/org/freedesktop/ScreenSaver";
const char* kGnomeSaver = "org.gnome.ScreenSaver";
const char* kGnomeSaverPath = "/org/gnome/ScreenSaver";

struct DetectorCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // that GoogleTest accepts. It also names the detector's connection.
    std::string name;
    std::vector<FakeService> services;
    LockState expected;
};

class DBusLockStateDetection : public testing::TestWithParam<DetectorCase> {
protected:
    // One daemon serves all cases of the suite; it is stopped after the last one.
    static void SetUpTestSuite() { s_bus = std::make_unique<braxo::testing_support::PrivateBus>(); }
    static void TearDownTestSuite() { s_bus.reset(); }
    static inline std::unique_ptr<braxo::testing_support::PrivateBus> s_bus;
};

TEST_P(DBusLockStateDetection, AsksLogindThenTheScreenSaver)
{
    const QString address = QString::fromStdString(s_bus->address());
    FakeServices fakes(address, GetParam().services);
    // One private bus plays both the system and the session bus.
    const QString name = QStringLiteral("detector-%1").arg(GetParam().name.c_str());
    {
        // Both arguments use the same name, so they are two handles to one connection. The inner
        // scope destroys the detector and its handles before the connection is closed by name.
        braxo::DBusLockStateDetector detector(QDBusConnection::connectToBus(address, name), QDBusConnection::connectToBus(address, name));
        EXPECT_EQ(detector.lockState(), GetParam().expected);
    }
    QDBusConnection::disconnectFromBus(name);
}

// Covers each source alone, plus the order between them. In LogindDecidesOverTheScreenSaver,
// logind's false wins over the saver's true, so the result is Unlocked; in the malformed case the
// string "yes" is no boolean, so the saver's true decides and the result is Locked.
INSTANTIATE_TEST_SUITE_P(Table, DBusLockStateDetection,
    testing::Values(
        DetectorCase{"LogindLocked", {{kLogind, kAutoSession, true}}, LockState::Locked},
        DetectorCase{"LogindUnlocked", {{kLogind, kAutoSession, false}}, LockState::Unlocked},
        DetectorCase{"LogindDecidesOverTheScreenSaver",
            {{kLogind, kAutoSession, false}, {kFreedesktopSaver, kFreedesktopSaverPath, true}}, LockState::Unlocked},
        DetectorCase{"OlderLogindWithTheSelfPath", {{kLogind, kSelfSession, true}}, LockState::Locked},
        DetectorCase{"MalformedLogindAnswerFallsBackToTheScreenSaver",
            {{kLogind, kAutoSession, QStringLiteral("yes")}, {kFreedesktopSaver, kFreedesktopSaverPath, true}},
            LockState::Locked},
        DetectorCase{"FreedesktopScreenSaverActive", {{kFreedesktopSaver, kFreedesktopSaverPath, true}}, LockState::Locked},
        DetectorCase{"FreedesktopScreenSaverInactive", {{kFreedesktopSaver, kFreedesktopSaverPath, false}},
            LockState::Unlocked},
        DetectorCase{"GnomeScreenSaverActive", {{kGnomeSaver, kGnomeSaverPath, true}}, LockState::Locked},
        DetectorCase{"NothingAnswers", {}, LockState::Unknown}),
    [](const auto& info) { return info.param.name; });

TEST(DBusLockStateDetector, UnreachableBusesMeanUnknown)
{
    // No bus listens at this path, so both connections are unconnected and each lookup returns
    // before it sends a call.
    braxo::DBusLockStateDetector detector(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "nowhere"),
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "nowhere"));
    EXPECT_EQ(detector.lockState(), LockState::Unknown);
}

}  // namespace

// A main of its own, because the application object must exist before the tests use QtDBus.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
