/*
 * Keeps the values in a map, with the mutex held for the whole of each call. Reads return copies,
 * so callers hold no reference into the map.
 */
#include "credential_broker/memory_credential_vault.h"

namespace braxo {

Result<std::optional<std::string>> MemoryCredentialVault::read(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return std::optional<std::string>();
    return std::optional<std::string>(found->second);
}

Status MemoryCredentialVault::write(const std::string& key, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    m_values[key] = value;
    return ok();
}

Status MemoryCredentialVault::remove(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    // Erasing an absent key does nothing, so it succeeds as well.
    m_values.erase(key);
    return ok();
}

}  // namespace braxo
