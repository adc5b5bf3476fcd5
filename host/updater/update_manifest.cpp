/*
 * Turns the body of an update manifest into the release offered to one platform. The text is
 * parsed without exceptions, then the fields are read in a fixed order: version, notes, pub_date,
 * the platforms object, and the url and signature of the platform's entry. The first field that
 * does not fit decides the error, and later ones are not looked at. Two helpers separate optional
 * fields, where null means no value, from required ones, where it counts as missing.
 */
#include "updater/update_manifest.h"

#include "common/strict_json.h"
#include "updater/updater_messages.h"

namespace braxo {

namespace messages = updater_messages;

std::string_view updatePlatformKey()
{
#if defined(__APPLE__) && defined(__aarch64__)
    return "darwin-aarch64";
#elif defined(__APPLE__)
    return "darwin-x86_64";
#elif defined(__linux__) && defined(__aarch64__)
    return "linux-aarch64";
#else
    // Any platform not named above also gets this key, so a port to another system needs its own
    // branch before this one.
    return "linux-x86_64";
#endif
}

namespace {

// An optional text field: absent or null reads as nothing; any other non-string is invalid.
Result<std::optional<std::string>> optionalText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::optional<std::string>{};
    if (!found->is_string())
        return Error{messages::invalidManifest(std::string("`") + key + "` is not a string")};
    return std::optional<std::string>{found->get<std::string>()};
}

// A required text field: absent or not a string answers `missing`.
Result<std::string> requiredText(const Json& object, const char* key, std::string_view missing)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return Error{std::string(missing)};
    return found->get<std::string>();
}

}  // namespace

Result<UpdateRelease> parseUpdateManifest(std::string_view body, std::string_view platformKey)
{
    // With the last argument false, bad JSON yields a discarded value instead of an exception,
    // which the next check turns into an Error.
    const Json manifest = Json::parse(body, nullptr, false);
    if (manifest.is_discarded())
        return Error{messages::invalidManifest("the body is not JSON")};
    if (!manifest.is_object())
        return Error{messages::invalidManifest("the body is not a JSON object")};

    auto version = requiredText(manifest, "version", messages::kVersionMissing);
    if (!version)
        return version.error();
    auto notes = optionalText(manifest, "notes");
    if (!notes)
        return notes.error();
    auto pubDate = optionalText(manifest, "pub_date");
    if (!pubDate)
        return pubDate.error();

    const auto platforms = manifest.find("platforms");
    if (platforms == manifest.end() || !platforms->is_object())
        return Error{std::string(messages::kPlatformsMissing)};
    // An entry that is not an object, such as null or a string, is reported as a missing platform.
    const auto entry = platforms->find(std::string(platformKey));
    if (entry == platforms->end() || !entry->is_object())
        return Error{messages::platformMissing(platformKey)};
    auto url = requiredText(*entry, "url", messages::kUrlMissing);
    if (!url)
        return url.error();
    auto signature = requiredText(*entry, "signature", messages::kSignatureMissing);
    if (!signature)
        return signature.error();
    // The values are matched to the fields of UpdateRelease by position. Notes and pubDate have
    // the same type, as do version, url and signature, so swapping two of them would still
    // compile.
    return UpdateRelease{std::move(version).value(), std::move(notes).value(), std::move(pubDate).value(),
        std::move(url).value(), std::move(signature).value()};
}

}  // namespace braxo
