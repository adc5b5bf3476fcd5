/*
 * Stands between the windows and the vault. Each session operation first checks the window and the
 * Organization ID, then works on the vault item whose key comes from that ID. Vault failures are
 * reported as the broker's own Vault error, while an authority failure passes through unchanged.
 * Both deletes end in deleteKey and differ only in the check before it.
 */
#include "credential_broker/credential_broker.h"

#include "commands/window_labels.h"
#include "credential_broker/credential_broker_error.h"
#include "credential_broker/keychain_service_name.h"
#include "notification_profiles/profile_validation.h"

namespace braxo {

namespace {

using enum CredentialBrokerErrorKind;

}  // namespace

CredentialBroker::CredentialBroker(std::shared_ptr<CredentialVault> vault, std::shared_ptr<ActiveOrganizationAuthority> authority)
    : m_vault(std::move(vault))
    , m_authority(std::move(authority))
{
}

Status CredentialBroker::authorize(std::string_view windowLabel, std::string_view organizationId)
{
    // The service window is settled here, so the authority is not asked and only the form of the
    // ID matters.
    if (windowLabel == window_labels::kNotificationService)
        return checkOrganizationId(organizationId);
    // Tested before the ID, so another window gets the same refusal for a valid and a malformed
    // ID.
    if (windowLabel != window_labels::kMain)
        return credentialBrokerError(Unauthorized);
    if (auto id = checkOrganizationId(organizationId); !id)
        return id;
    auto active = m_authority->activeOrganization();
    if (!active)
        return active.error();
    // An empty optional equals no string, so the main window is refused when no organization is
    // active. With "a.ir" active, a request for "b.ir" is refused too.
    if (active.value() != organizationId)
        return credentialBrokerError(Unauthorized);
    return ok();
}

Result<std::optional<SessionEnvelope>> CredentialBroker::readSession(std::string_view windowLabel, std::string_view organizationId)
{
    if (auto allowed = authorize(windowLabel, organizationId); !allowed)
        return allowed.error();
    auto stored = m_vault->read(notificationSessionKey(organizationId));
    if (!stored)
        return credentialBrokerError(Vault);
    if (!stored.value())
        return std::optional<SessionEnvelope>();
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that the next test catches.
    const Json parsed = Json::parse(*stored.value(), nullptr, false);
    if (parsed.is_discarded())
        return credentialBrokerError(CorruptCredential);
    auto envelope = sessionEnvelopeFromJson(parsed);
    // The first half checks the JSON's shape, the second the values in it. Both give the same
    // error, so the detailed parse reason is not passed on.
    if (!envelope || !isValidSessionEnvelope(envelope.value()))
        return credentialBrokerError(CorruptCredential);
    return std::optional<SessionEnvelope>(std::move(envelope).value());
}

Status CredentialBroker::writeSession(std::string_view windowLabel, std::string_view organizationId, const SessionEnvelope& envelope)
{
    if (auto allowed = authorize(windowLabel, organizationId); !allowed)
        return allowed;
    // The same rules readSession applies, so an envelope that would later read as corrupt is never
    // stored.
    if (!isValidSessionEnvelope(envelope))
        return credentialBrokerError(InvalidSession);
    if (!m_vault->write(notificationSessionKey(organizationId), toJson(envelope).dump()))
        return credentialBrokerError(Vault);
    return ok();
}

Status CredentialBroker::deleteSessionForLogout(std::string_view windowLabel, std::string_view organizationId)
{
    if (auto allowed = authorize(windowLabel, organizationId); !allowed)
        return allowed;
    return deleteKey(organizationId);
}

Status CredentialBroker::deleteSessionForProfileRemoval(std::string_view windowLabel, std::string_view organizationId)
{
    // Does not go through authorize, which would refuse the main window an organization that is
    // not active.
    if (windowLabel != window_labels::kMain && windowLabel != window_labels::kNotificationService)
        return credentialBrokerError(Unauthorized);
    if (auto id = checkOrganizationId(organizationId); !id)
        return id;
    return deleteKey(organizationId);
}

Status CredentialBroker::deleteKey(std::string_view organizationId)
{
    if (!m_vault->remove(notificationSessionKey(organizationId)))
        return credentialBrokerError(Vault);
    return ok();
}

}  // namespace braxo
