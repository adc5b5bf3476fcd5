/*
 * Supplies in-memory substitutes for the credential vault and the active-organization source.
 * Tests hand them to the code under test through shared pointers, then set the public fields to
 * steer answers and read them to see what happened.
 */
#pragma once

#include <map>
#include <mutex>

#include "credential_broker/active_organization_authority.h"
#include "credential_broker/credential_vault.h"

namespace braxo::testing_support {

// A vault in memory that counts the calls reaching it and fails them while `failing` is set.
class CountingVault final : public CredentialVault {
public:
    Result<std::optional<std::string>> read(const std::string& key) override
    {
        std::lock_guard lock(m_mutex);
        // Counted before the failure check, so a failed call still shows that the vault was
        // reached.
        ++reads;
        if (failing)
            return credentialVaultUnavailable();
        const auto found = values.find(key);
        return found == values.end() ? std::optional<std::string>() : std::optional<std::string>(found->second);
    }
    Status write(const std::string& key, const std::string& value) override
    {
        std::lock_guard lock(m_mutex);
        ++writes;
        if (failing)
            return credentialVaultUnavailable();
        values[key] = value;
        return ok();
    }
    Status remove(const std::string& key) override
    {
        std::lock_guard lock(m_mutex);
        ++removes;
        if (failing)
            return credentialVaultUnavailable();
        values.erase(key);
        return ok();
    }

    // The mutex covers the three calls but not direct access to these fields, so a test should
    // touch them while no call is running.
    std::map<std::string, std::string> values;
    bool failing = false;
    int reads = 0;
    int writes = 0;
    int removes = 0;

private:
    std::mutex m_mutex;
};

// An authority whose answer the test sets.
class FakeActiveOrganization final : public ActiveOrganizationAuthority {
public:
    Result<std::optional<std::string>> activeOrganization() override { return answer; }
    // Starts as a success with no organization active, not as an error.
    Result<std::optional<std::string>> answer = std::optional<std::string>();
};

}  // namespace braxo::testing_support
