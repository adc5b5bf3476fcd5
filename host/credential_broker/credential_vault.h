#pragma once

#include <optional>
#include <string>

#include "common/result.h"

namespace braxo {

// A store of secrets by key. Implementations are shared between threads and thread-safe; each
// operation fails only with credentialVaultUnavailable(). A call may block (a keychain prompt),
// so callers keep it off the event-loop thread.
class CredentialVault {
public:
    virtual ~CredentialVault() = default;

    // The value under `key`, or no value when there is none.
    [[nodiscard]] virtual Result<std::optional<std::string>> read(const std::string& key) = 0;
    [[nodiscard]] virtual Status write(const std::string& key, const std::string& value) = 0;
    // Removing a key that is not there succeeds.
    [[nodiscard]] virtual Status remove(const std::string& key) = 0;
};

// The one way a vault fails: its backend is unavailable or refused.
[[nodiscard]] Error credentialVaultUnavailable();

}  // namespace braxo
