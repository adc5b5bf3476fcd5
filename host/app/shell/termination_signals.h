#pragma once

#include <QObject>

class QSocketNotifier;

namespace braxo {

// Turns SIGTERM, SIGINT and SIGHUP into an orderly end of the event loop, so the web profile
// writes its storage out before the process ends.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);

signals:
    void terminationRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace braxo
