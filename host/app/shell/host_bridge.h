#pragma once

#include <QObject>
#include <QString>

namespace braxo {

class CommandDispatcher;

// The host as one window's scripts see it, published over QWebChannel as "braxoBridge".
// The window's label is fixed when the bridge is made, so a page can never claim another
// window's label. Answers and events are delivered on the GUI thread.
class HostBridge final : public QObject {
    Q_OBJECT
public:
    HostBridge(QString windowLabel, const CommandDispatcher& dispatcher, QObject* parent = nullptr);

    [[nodiscard]] const QString& windowLabel() const { return m_windowLabel; }

    // Delivers a host event to this window's listeners (any thread).
    void deliverEvent(const QString& event, const QString& payloadJson);

    // Called by the page: runs `command` and answers through `answered` with the same id.
    Q_INVOKABLE void invoke(const QString& requestId, const QString& command, const QString& argsJson);

signals:
    void answered(const QString& requestId, bool ok, const QString& resultJson);
    void hostEvent(const QString& event, const QString& payloadJson);

private:
    QString m_windowLabel;
    const CommandDispatcher& m_dispatcher;
};

}  // namespace braxo
