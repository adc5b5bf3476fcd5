#include "commands/command_bodies.h"

#include "credential_broker/credential_broker_error.h"
#include "credential_broker/desktop_notification_authority.h"
#include "credential_broker/session_envelope.h"

// The keychain session commands. They run on the blocking pool; which window may reach which
// organization depends on the organization asked for, so the broker checks the caller here.
namespace braxo::command_bodies {

namespace {

// Unknown keys, missing keys and wrong types are refused while decoding; the content rules are
// the broker's ("invalid Session envelope"), after the caller check.
std::optional<std::string> sessionShapeProblem(const Json& value)
{
    auto envelope = sessionEnvelopeFromJson(value);
    if (!envelope)
        return envelope.error().message;
    return std::nullopt;
}

}  // namespace

const RecordShapeCheck kSessionEnvelopeShape = sessionShapeProblem;

Result<Json> readNotificationSession(const CallContext& context, const Json& args)
{
    const auto& authority = context.services.notifications;
    if (!authority)
        return notAvailable("read_notification_session");
    auto envelope = authority->broker().readSession(context.windowLabel, args.at("organizationId").get<std::string>());
    if (!envelope)
        return envelope.error();
    return envelope.value() ? toJson(*envelope.value()) : Json(nullptr);
}

Result<Json> writeNotificationSession(const CallContext& context, const Json& args)
{
    const auto& authority = context.services.notifications;
    if (!authority)
        return notAvailable("write_notification_session");
    const std::string organizationId = args.at("organizationId").get<std::string>();
    auto envelope = sessionEnvelopeFromJson(args.at("session"));
    if (!envelope) {
        if (auto allowed = authority->broker().authorize(context.windowLabel, organizationId); !allowed)
            return allowed.error();
        return credentialBrokerError(CredentialBrokerErrorKind::InvalidSession);
    }
    return nullOr(authority->broker().writeSession(context.windowLabel, organizationId, envelope.value()));
}

Result<Json> deleteNotificationSessionForLogout(const CallContext& context, const Json& args)
{
    const auto& authority = context.services.notifications;
    if (!authority)
        return notAvailable("delete_notification_session_for_logout");
    return nullOr(authority->broker().deleteSessionForLogout(context.windowLabel, args.at("organizationId").get<std::string>()));
}

}  // namespace braxo::command_bodies
