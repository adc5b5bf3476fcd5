#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace braxo {

// One running instance per user. The first process listens on a per-user local socket; a later
// launch connects, asks it to come forward and exits. The first ignores the later one's
// arguments and working directory.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject* parent = nullptr);

    // True when another instance answered and was asked to come forward.
    [[nodiscard]] bool handOverToRunningInstance() const;

    // Starts listening; false when the socket cannot be created.
    bool listen();

    // Stops listening, so a process started now (the updated version) becomes the instance.
    void release();

    [[nodiscard]] static QString defaultName();

signals:
    void secondLaunch();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

}  // namespace braxo
