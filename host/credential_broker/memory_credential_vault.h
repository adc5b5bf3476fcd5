#pragma once

#include <map>
#include <mutex>

#include "credential_broker/credential_vault.h"

namespace braxo {

// Keeps the secrets in this process only, for tests and the harness; never fails. Thread-safe.
class MemoryCredentialVault final : public CredentialVault {
public:
    [[nodiscard]] Result<std::optional<std::string>> read(const std::string& key) override;
    [[nodiscard]] Status write(const std::string& key, const std::string& value) override;
    [[nodiscard]] Status remove(const std::string& key) override;

private:
    std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
};

}  // namespace braxo
