/*
 * Trims the public key and the endpoint and accepts them only if both still hold text, checking
 * the key first.
 */
#include "updater/updater_settings.h"

#include <string_view>

#include "updater/updater_messages.h"

namespace braxo {

namespace {

std::string trimmed(std::string_view text)
{
    constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kWhiteSpace);
    // Blank text has no first character to cut from, so it becomes empty and is later reported as
    // not configured.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kWhiteSpace);
    // For "  RWQ=\n" first is 2 and last is 5, so 4 characters remain: "RWQ=".
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

Result<UpdaterSettings> checkedUpdaterSettings(const UpdaterSettings& configured)
{
    UpdaterSettings settings{trimmed(configured.publicKey), trimmed(configured.endpoint)};
    if (settings.publicKey.empty())
        return Error{updater_messages::notConfigured(updater_messages::kPublicKeySetting)};
    if (settings.endpoint.empty())
        return Error{updater_messages::notConfigured(updater_messages::kEndpointSetting)};
    return settings;
}

}  // namespace braxo
