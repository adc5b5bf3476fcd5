/*
 * Makes a process the only holder of its data directory, or passes the launch on to the process
 * that is. claim() loops over two attempts: take the lock and listen, or connect to the holder's
 * socket and wait for its answer. The lock alone decides who is primary; the socket only carries
 * the focus request and its reply. The holder's side lives in listen(), which answers each request
 * and emits secondLaunch.
 */
#include "app/shell/single_instance.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace braxo {

namespace {

constexpr char kFocusRequest[] = "focus\n";
constexpr char kFocusAnswer[] = "ok\n";
// A holder that is starting answers once its event loop runs; one that is quitting never does.
constexpr int kAnswerWaitMs = 3000;

}  // namespace

SingleInstance::SingleInstance(std::filesystem::path dataDir, QString socketPath, QObject* parent)
    : QObject(parent)
    , m_dataDir(std::move(dataDir))
    , m_socketPath(std::move(socketPath))
{
}

Result<SingleInstance::Role> SingleInstance::claim(std::chrono::milliseconds patience)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        auto lock = SingleInstanceLock::tryAcquire(m_dataDir);
        if (!lock)
            return lock.error();
        if (lock.value()) {
            // Kept in the member before listen() runs, because listen() deletes the socket file at
            // the path, which is only right while this process holds the lock.
            m_lock = std::move(*lock.value());
            if (!listen())
                return Error{"cannot listen on " + m_socketPath.toStdString()};
            return Role::Primary;
        }
        if (handOver())
            return Role::HandedOver;
        // Checked after a full attempt, so even a patience of zero tries once. An attempt can
        // overrun: one begun at 59.9 s of 60 may still spend 1 s connecting, 1 s writing and 3 s
        // waiting.
        if (waited.elapsed() > patience.count())
            return Error{"another instance holds " + m_dataDir.string() + " and does not answer"};
        // The holder is starting up (not listening yet) or quitting (no longer listening).
        QThread::msleep(50);
    }
}

bool SingleInstance::handOver() const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(kFocusRequest);
    if (!socket.waitForBytesWritten(1000))
        return false;
    QByteArray answer;
    // The stream may deliver the answer in pieces, such as "o" then "k\n", so reading goes on to
    // the newline. A timeout or disconnect ends the loop, and a partial answer fails the
    // comparison below.
    while (!answer.contains('\n') && socket.waitForReadyRead(kAnswerWaitMs))
        answer += socket.readAll();
    return answer.startsWith(kFocusAnswer);
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any socket file left here is a crashed instance's.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->readAll().contains("focus"))
                    return;
                socket->write(kFocusAnswer);
                // Pushes the answer out before the slots of secondLaunch run, since the other
                // process is waiting with a time limit.
                socket->flush();
                emit secondLaunch();
            });
        }
    });
    return true;
}

void SingleInstance::release()
{
    if (!m_server)
        return;
    m_server->close();
    // Pending connections are children of the server, so the open sockets go with it.
    delete m_server;
    m_server = nullptr;
    QLocalServer::removeServer(m_socketPath);
}

}  // namespace braxo
