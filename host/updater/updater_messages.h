/*
 * Builds the error texts of the update code, so that wording is changed here and not where an
 * error is raised. Fixed texts are constants; texts with a varying part come from small functions
 * that put a prefix or suffix around it. The tests compare many of these texts word for word, so a
 * change here needs the same change there. Everything is inline because the header may be included
 * by several source files.
 */
#pragma once

#include <string>
#include <string_view>

// Every text the update facility answers with, in one place.
namespace braxo::updater_messages {

// These two names are passed to notConfigured, which makes them the start of the message.
inline constexpr std::string_view kPublicKeySetting = "BRAXO_UPDATE_PUBLIC_KEY";
inline constexpr std::string_view kEndpointSetting = "BRAXO_UPDATE_ENDPOINT";
inline constexpr std::string_view kNotConfiguredSuffix = " is not configured for this desktop build";

// The backticks are part of the text shown to the caller.
inline constexpr std::string_view kUrlMissing = "the `url` field was not set on the updater response";
inline constexpr std::string_view kSignatureMissing = "the `signature` field was not set on the updater response";
inline constexpr std::string_view kVersionMissing = "the `version` field was not set on the updater response";
inline constexpr std::string_view kPlatformsMissing = "the `platforms` field was not set on the updater response";

// This text already starts with the prefix that installFailed adds, so it is used as it stands;
// passing it through that function would double the prefix.
inline constexpr std::string_view kNotAnInstalledApplication =
    "update install failed: the running application was not started from an installed application folder";

[[nodiscard]] inline std::string notConfigured(std::string_view setting)
{
    // Both parts are copied into strings first, as std::string_view has no + of its own to join
    // them. For the endpoint the result is "BRAXO_UPDATE_ENDPOINT is not configured for this
    // desktop build".
    return std::string(setting) + std::string(kNotConfiguredSuffix);
}
[[nodiscard]] inline std::string invalidEndpoint(std::string_view parserMessage)
{
    return "invalid updater endpoint: " + std::string(parserMessage);
}
[[nodiscard]] inline std::string invalidPublicKey(std::string_view reason)
{
    return "invalid updater public key: " + std::string(reason);
}
[[nodiscard]] inline std::string manifestRequestFailed(std::string_view statusText)
{
    return "update check failed: " + std::string(statusText);
}
// Callers pass the reason alone, without the prefix: "the body is not JSON" becomes "invalid
// updater response: the body is not JSON".
[[nodiscard]] inline std::string invalidManifest(std::string_view reason)
{
    return "invalid updater response: " + std::string(reason);
}
// The key appears between backticks exactly as it was looked up, for example `linux-x86_64`.
[[nodiscard]] inline std::string platformMissing(std::string_view platformKey)
{
    return "the platform `" + std::string(platformKey) + "` was not found on the response `platforms` object";
}
// The version text is repeated unchanged, so the message shows what the manifest held.
[[nodiscard]] inline std::string invalidVersion(std::string_view version)
{
    return "invalid version in the updater response: " + std::string(version);
}
[[nodiscard]] inline std::string downloadFailed(std::string_view statusText)
{
    return "update download failed: " + std::string(statusText);
}
[[nodiscard]] inline std::string signatureRefused(std::string_view reason)
{
    return "update signature verification failed: " + std::string(reason);
}
[[nodiscard]] inline std::string archiveBroken(std::string_view reason)
{
    return "update archive could not be unpacked: " + std::string(reason);
}
[[nodiscard]] inline std::string installFailed(std::string_view reason)
{
    return "update install failed: " + std::string(reason);
}
[[nodiscard]] inline std::string restartFailed(std::string_view reason)
{
    return "the updated application could not be started: " + std::string(reason);
}

}  // namespace braxo::updater_messages
