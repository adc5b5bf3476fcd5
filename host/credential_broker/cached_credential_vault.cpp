/*
 * Puts a map in front of another vault. A read tries the map first, and every successful inner
 * call records its outcome through remember.
 */
#include "credential_broker/cached_credential_vault.h"

namespace braxo {

CachedCredentialVault::CachedCredentialVault(std::shared_ptr<CredentialVault> inner)
    : m_inner(std::move(inner))
{
}

Result<std::optional<std::string>> CachedCredentialVault::read(const std::string& key)
{
    {
        auto guard = m_mutex.lock();
        if (!guard.poisoned()) {
            // A found entry may hold nullopt, a known absence, which is returned as the answer;
            // only a key with no entry goes on to the inner vault.
            if (const auto found = m_entries.find(key); found != m_entries.end())
                return found->second;
        }
    }
    auto value = m_inner->read(key);
    if (value)
        remember(key, value.value());
    return value;
}

Status CachedCredentialVault::write(const std::string& key, const std::string& value)
{
    auto written = m_inner->write(key, value);
    if (written)
        remember(key, value);
    return written;
}

Status CachedCredentialVault::remove(const std::string& key)
{
    auto removed = m_inner->remove(key);
    // Stores the absence instead of erasing the entry, since an erased key would send the next
    // read to the inner vault.
    if (removed)
        remember(key, std::nullopt);
    return removed;
}

void CachedCredentialVault::remember(const std::string& key, const std::optional<std::string>& value)
{
    auto guard = m_mutex.lock();
    if (!guard.poisoned())
        m_entries[key] = value;
}

}  // namespace braxo
