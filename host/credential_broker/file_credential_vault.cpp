/*
 * Implements the vault by loading the whole JSON file on each call and, for a change, replacing it
 * whole. No values stay in memory between calls, so a read sees what another process has written
 * since. Every operation holds the mutex from load to finish.
 */
#include "credential_broker/file_credential_vault.h"

#include "common/strict_json.h"
#include "notification_profiles/durable_file.h"

namespace braxo {

namespace {

Result<Json> readValues(const std::filesystem::path& file)
{
    auto text = readWholeFile(file);
    if (!text)
        return credentialVaultUnavailable();
    // A read that succeeds without any text counts as an empty store, so the first write can start
    // from it.
    if (!text.value())
        return Json::object();
    Json values = Json::parse(*text.value(), nullptr, false);
    // Unparsable text yields a discarded value, which is not an object either, so this one test
    // covers both cases.
    if (!values.is_object())
        return credentialVaultUnavailable();
    // One non-string value fails the whole file; otherwise the string conversion in read could
    // throw.
    for (const auto& [key, value] : values.items())
        if (!value.is_string())
            return credentialVaultUnavailable();
    return values;
}

Status writeValues(const std::filesystem::path& file, const Json& values)
{
    if (!replaceFileDurably(file, values.dump() + "\n", "credentials.json", 0600))
        return credentialVaultUnavailable();
    return ok();
}

}  // namespace

FileCredentialVault::FileCredentialVault(std::filesystem::path file)
    : m_file(std::move(file))
{
}

Result<std::optional<std::string>> FileCredentialVault::read(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    auto values = readValues(m_file);
    if (!values)
        return values.error();
    const auto found = values.value().find(key);
    if (found == values.value().end())
        return std::optional<std::string>();
    return std::optional<std::string>(found->get<std::string>());
}

Status FileCredentialVault::write(const std::string& key, const std::string& value)
{
    // Held across load and replace, so two threads writing different keys cannot drop each other's
    // change.
    std::lock_guard lock(m_mutex);
    auto values = readValues(m_file);
    if (!values)
        return values.error();
    values.value()[key] = value;
    return writeValues(m_file, values.value());
}

Status FileCredentialVault::remove(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    auto values = readValues(m_file);
    if (!values)
        return values.error();
    // A count of zero means the key was not there, so the file is left as it is.
    if (values.value().erase(key) == 0)
        return ok();
    return writeValues(m_file, values.value());
}

}  // namespace braxo
