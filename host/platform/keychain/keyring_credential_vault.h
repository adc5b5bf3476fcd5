#pragma once

#include <memory>
#include <string>

#include "credential_broker/credential_vault.h"

namespace braxo {

// The operating system's keychain through QtKeychain: Secret Service on Linux (gnome-keyring,
// KWallet), Keychain Services generic-password items on macOS. One item per key, under the
// service name given at construction; the secret is the value as UTF-8 text. Never falls back to
// storing secrets in the clear.
//
// QtKeychain runs its jobs one at a time through a queue that is not thread-safe, so every job
// runs on one private thread with its own event loop; the calling thread (a blocking-pool worker,
// never the event-loop thread) waits for the answer. An item that is not there reads as no value
// and deletes as success; any other keychain failure is credentialVaultUnavailable(). Needs a
// QCoreApplication for the life of the vault; thread-safe.
class KeyringCredentialVault final : public CredentialVault {
public:
    explicit KeyringCredentialVault(std::string serviceName);
    ~KeyringCredentialVault() override;
    KeyringCredentialVault(const KeyringCredentialVault&) = delete;
    KeyringCredentialVault& operator=(const KeyringCredentialVault&) = delete;

    [[nodiscard]] Result<std::optional<std::string>> read(const std::string& key) override;
    [[nodiscard]] Status write(const std::string& key, const std::string& value) override;
    [[nodiscard]] Status remove(const std::string& key) override;

    [[nodiscard]] const std::string& serviceName() const { return m_serviceName; }

private:
    class KeychainThread;

    std::string m_serviceName;
    std::unique_ptr<KeychainThread> m_thread;
};

}  // namespace braxo
