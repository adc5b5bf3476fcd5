/*
 * Carries a page's calls to the dispatcher and brings answers and events back as signals. Both
 * return paths go through a queued call, so a page is not answered from inside its own invoke,
 * even when the arguments are refused at once.
 */
#include "app/shell/host_bridge.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "commands/command_dispatcher.h"
#include "common/bounded_json.h"

namespace braxo {

namespace {

// Arguments larger than this are refused before parsing; no command takes anything near it.
constexpr qsizetype kMaxArgumentBytes = 8 * 1024 * 1024;

}  // namespace

// Only a reference to the dispatcher is kept, so it must outlive the bridge.
HostBridge::HostBridge(QString windowLabel, const CommandDispatcher& dispatcher, QObject* parent)
    : QObject(parent)
    , m_windowLabel(std::move(windowLabel))
    , m_dispatcher(dispatcher)
{
}

void HostBridge::deliverEvent(const QString& event, const QString& payloadJson)
{
    QPointer<HostBridge> self(this);
    QMetaObject::invokeMethod(this, [self, event, payloadJson] {
        if (self)
            emit self->hostEvent(event, payloadJson);
    }, Qt::QueuedConnection);
}

void HostBridge::invoke(const QString& requestId, const QString& command, const QString& argsJson)
{
    // A command may finish after its window has closed. The answer is therefore queued on qApp,
    // and the guarded pointer is tested there, on the GUI thread.
    QPointer<HostBridge> self(this);
    auto respond = [self, requestId](Result<Json> result) {
        const bool ok = result.ok();
        // An error message is wrapped as a JSON string, so the page can parse the text whether ok
        // is true or false.
        const Json body = ok ? result.value() : Json(result.error().message);
        // With the default handler dump() throws on invalid UTF-8; replace puts U+FFFD in its
        // place.
        const QString text = QString::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
        QMetaObject::invokeMethod(qApp, [self, requestId, ok, text] {
            if (self)
                emit self->answered(requestId, ok, text);
        }, Qt::QueuedConnection);
    };

    if (argsJson.size() > kMaxArgumentBytes) {
        respond(Error{"invalid arguments for command " + command.toStdString() + ": too large"});
        return;
    }
    const QByteArray utf8 = argsJson.toUtf8();
    auto args = parseJsonInput(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!args) {
        respond(Error{"invalid arguments for command " + command.toStdString() + ": " + args.error().message});
        return;
    }
    m_dispatcher.dispatch(m_windowLabel.toStdString(), command.toStdString(), args.value(), std::move(respond));
}

}  // namespace braxo
