#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <filesystem>
#include <optional>

#include "app/setup/single_instance_lock.h"
#include "common/result.h"

class QLocalServer;

namespace braxo {

// One running instance per data directory. The first process takes the data directory's lock
// before anything else and listens at once on a local socket in a directory only this user can
// reach; a later launch that cannot take the lock connects, asks the holder to come forward,
// waits for its answer and exits. A launch that finds the lock held and nobody answering (the
// holder is still starting up or is quitting) tries again until the lock is free or the holder
// answers. The holder ignores the later one's arguments and working directory.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role { Primary, HandedOver };

    SingleInstance(std::filesystem::path dataDir, QString socketPath, QObject* parent = nullptr);

    // Becomes the instance (the lock held and listening) or hands over to the one that is. An
    // error when neither happens within `patience` or the data directory cannot be locked.
    [[nodiscard]] Result<Role> claim(std::chrono::milliseconds patience = std::chrono::seconds(60));

    // Listens again after release(); false when the socket cannot be created.
    bool listen();

    // Stops listening (the lock stays held until the process ends): launches from now on wait
    // for this process to end instead of handing over to it. Called first when quitting, and
    // before the updated version is started.
    void release();

signals:
    void secondLaunch();

private:
    [[nodiscard]] bool handOver() const;

    std::filesystem::path m_dataDir;
    QString m_socketPath;
    std::optional<SingleInstanceLock> m_lock;
    QLocalServer* m_server = nullptr;
};

}  // namespace braxo
