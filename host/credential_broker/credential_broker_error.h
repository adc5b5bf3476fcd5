#pragma once

#include "common/result.h"

namespace braxo {

// The broker's own failures; a profile-store failure passes through with its own text.
enum class CredentialBrokerErrorKind {
    Unauthorized,
    InvalidSession,
    InvalidServiceIdentifier,
    Vault,
    CorruptCredential,
};

[[nodiscard]] Error credentialBrokerError(CredentialBrokerErrorKind kind);

}  // namespace braxo
