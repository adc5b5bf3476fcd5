#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "common/result.h"
#include "credential_broker/active_organization_authority.h"
#include "credential_broker/credential_vault.h"
#include "credential_broker/session_envelope.h"

namespace braxo {

// Decides which window may touch which organization's keychain session and checks every envelope.
//
// Window rules: the service window may reach any organization with a valid ID; the main window
// only the active organization (asked of the authority on every call); every other window nothing,
// whatever the ID. Holds no state of its own; thread-safe as its vault and authority are. Every
// call may block on the vault, so callers run it on the blocking pool.
class CredentialBroker final {
public:
    CredentialBroker(std::shared_ptr<CredentialVault> vault, std::shared_ptr<ActiveOrganizationAuthority> authority);

    // The window rules above; "credential access denied for this window", "invalid Organization ID",
    // or the authority's failure.
    [[nodiscard]] Status authorize(std::string_view windowLabel, std::string_view organizationId);

    // The stored envelope or none; "stored Session envelope is corrupt" for stored text that does
    // not parse or fails the envelope rules (the item stays).
    [[nodiscard]] Result<std::optional<SessionEnvelope>> readSession(std::string_view windowLabel, std::string_view organizationId);

    // Refusal wins over a bad envelope; a bad envelope is "invalid Session envelope" and nothing is written.
    [[nodiscard]] Status writeSession(
        std::string_view windowLabel, std::string_view organizationId, const SessionEnvelope& envelope);

    // Deleting a session that is not there succeeds.
    [[nodiscard]] Status deleteSessionForLogout(std::string_view windowLabel, std::string_view organizationId);

    // For removing an organization: the main or the service window, any valid ID, no active-organization check.
    [[nodiscard]] Status deleteSessionForProfileRemoval(std::string_view windowLabel, std::string_view organizationId);

private:
    [[nodiscard]] Status deleteKey(std::string_view organizationId);

    std::shared_ptr<CredentialVault> m_vault;
    std::shared_ptr<ActiveOrganizationAuthority> m_authority;
};

}  // namespace braxo
