#pragma once

#include <filesystem>
#include <mutex>

#include "credential_broker/credential_vault.h"

namespace braxo {

// Keeps the secrets as one JSON object {key: value} in a file readable by the owner only, so a
// script can run several host processes against the same sessions. For tests and scripting: the
// secrets are not encrypted. A file that cannot be read or parsed makes every call fail as an
// unavailable vault. Thread-safe; writes replace the file by rename.
class FileCredentialVault final : public CredentialVault {
public:
    explicit FileCredentialVault(std::filesystem::path file);

    [[nodiscard]] Result<std::optional<std::string>> read(const std::string& key) override;
    [[nodiscard]] Status write(const std::string& key, const std::string& value) override;
    [[nodiscard]] Status remove(const std::string& key) override;

private:
    std::filesystem::path m_file;
    std::mutex m_mutex;
};

}  // namespace braxo
