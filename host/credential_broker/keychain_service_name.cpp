/*
 * Builds the service name and the account key for stored sessions. Only the application identifier
 * is checked here; the Organization ID is used as given, so callers validate it first.
 */
#include "credential_broker/keychain_service_name.h"

#include <algorithm>

#include "credential_broker/credential_broker_error.h"

namespace braxo {

Result<std::string> notificationSessionServiceName(std::string_view applicationIdentifier)
{
    const bool allowed = std::all_of(applicationIdentifier.begin(), applicationIdentifier.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
            || c == '_';
    });
    // all_of is true for an empty range, so emptiness needs its own test. The longest accepted
    // identifier is 255 bytes.
    if (applicationIdentifier.empty() || applicationIdentifier.size() >= 256 || !allowed)
        return credentialBrokerError(CredentialBrokerErrorKind::InvalidServiceIdentifier);
    return std::string(applicationIdentifier) + ".notification-sessions";
}

std::string notificationSessionKey(std::string_view organizationId)
{
    return "organization:" + std::string(organizationId);
}

}  // namespace braxo
