/*
 * Turns each failure kind into its fixed message. The Vault kind reuses the error that vaults
 * themselves return, so both layers report the same words.
 */
#include "credential_broker/credential_broker_error.h"

#include "credential_broker/credential_vault.h"

namespace braxo {

Error credentialVaultUnavailable()
{
    return Error{"operating-system credential vault is unavailable"};
}

Error credentialBrokerError(CredentialBrokerErrorKind kind)
{
    switch (kind) {
    case CredentialBrokerErrorKind::Unauthorized:
        return Error{"credential access denied for this window"};
    case CredentialBrokerErrorKind::InvalidSession:
        return Error{"invalid Session envelope"};
    case CredentialBrokerErrorKind::InvalidServiceIdentifier:
        return Error{"invalid desktop application identifier"};
    case CredentialBrokerErrorKind::Vault:
        return credentialVaultUnavailable();
    case CredentialBrokerErrorKind::CorruptCredential:
        return Error{"stored Session envelope is corrupt"};
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets
    // compilers warn when a new kind has no case.
    return credentialVaultUnavailable();
}

}  // namespace braxo
