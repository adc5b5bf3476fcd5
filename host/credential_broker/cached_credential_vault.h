#pragma once

#include <map>
#include <memory>

#include "credential_broker/credential_vault.h"
#include "notification_profiles/poisonable_mutex.h"

namespace braxo {

// Answers repeated reads, and reads after a write or delete, from memory, so the slow keychain is
// asked at most once per key while the process lives (a cached absence counts too).
//
// One mutex guards the map and is never held across a call to the inner vault; an entry is set
// only after the inner call for it returned successfully, and a failure leaves the entry as it
// was. Two concurrent first reads of a key may both reach the inner vault. If a holder of the
// mutex ever left it by an exception, the map is no longer trusted: every call then goes to the
// inner vault and the map is left alone. Nothing is evicted.
class CachedCredentialVault final : public CredentialVault {
public:
    explicit CachedCredentialVault(std::shared_ptr<CredentialVault> inner);

    [[nodiscard]] Result<std::optional<std::string>> read(const std::string& key) override;
    [[nodiscard]] Status write(const std::string& key, const std::string& value) override;
    [[nodiscard]] Status remove(const std::string& key) override;

private:
    void remember(const std::string& key, const std::optional<std::string>& value);

    std::shared_ptr<CredentialVault> m_inner;
    PoisonableMutex m_mutex;
    std::map<std::string, std::optional<std::string>> m_entries;
};

}  // namespace braxo
