/*
 * Turns the profile file's JSON into typed records and back, checking shape only. Reading goes top
 * down: the envelope reader checks its keys, then hands each array item to the profile reader, and
 * the first failure ends the whole read with its reason. Writing mirrors this, with the envelope
 * writer calling the profile writer for each entry. Field contents, the supported version and
 * repeated ids are left to validateEnvelope.
 */
#include "notification_profiles/notification_profile.h"

#include <limits>

#include "notification_profiles/strict_record.h"

namespace braxo {

Result<NotificationProfile> notificationProfileFromJson(const Json& value)
{
    using namespace strict_record;
    if (!value.is_object())
        return Error{"a profile must be an object"};
    // Done before any field is read, so a misspelled optional key such as "logoURL" is refused
    // instead of passing as an absent logo.
    if (auto known = onlyKnownKeys(value, {"organizationId", "title", "apiOrigin", "chatApiOrigin",
                                              "notificationSocketOrigin", "logoUrl", "backgroundEnabled", "connectionLabel"});
        !known)
        return known.error();
    NotificationProfile profile;
    Error failure;
    // Each && stops the chain at the first failed read, so `failure` holds that one reason and the
    // later readers do not run. The half-filled profile is then dropped.
    if (take(readString(value, "organizationId"), profile.organizationId, failure)
        && take(readString(value, "title"), profile.title, failure)
        && take(readString(value, "apiOrigin"), profile.apiOrigin, failure)
        && take(readString(value, "chatApiOrigin"), profile.chatApiOrigin, failure)
        && take(readString(value, "notificationSocketOrigin"), profile.notificationSocketOrigin, failure)
        && take(readOptionalString(value, "logoUrl"), profile.logoUrl, failure)
        && take(readBool(value, "backgroundEnabled"), profile.backgroundEnabled, failure)
        && take(readString(value, "connectionLabel"), profile.connectionLabel, failure))
        return profile;
    return failure;
}

Result<NotificationProfilesEnvelope> notificationProfilesEnvelopeFromJson(const Json& value)
{
    using namespace strict_record;
    if (!value.is_object())
        return Error{"the envelope must be an object"};
    if (auto known = onlyKnownKeys(value, {"version", "activeOrganizationId", "profiles"}); !known)
        return known.error();
    NotificationProfilesEnvelope envelope;
    std::uint64_t version = 0;
    Json profiles;
    Error failure;
    // The limit of 65535 is what makes the narrowing cast below lossless. 65536 is refused here as
    // a shape error, while 2 passes and is judged by validateEnvelope.
    if (!take(readUnsigned(value, "version", std::numeric_limits<std::uint16_t>::max(), "an unsigned 16-bit integer"),
            version, failure)
        || !take(readOptionalString(value, "activeOrganizationId"), envelope.activeOrganizationId, failure)
        || !take(readArray(value, "profiles"), profiles, failure))
        return failure;
    envelope.version = static_cast<std::uint16_t>(version);
    for (const auto& item : profiles) {
        auto profile = notificationProfileFromJson(item);
        // The prefix tells a bad entry from a bad envelope: an item without a title gives
        // "profiles: missing field title".
        if (!profile)
            return Error{"profiles: " + profile.error().message};
        envelope.profiles.push_back(std::move(profile).value());
    }
    return envelope;
}

Json toJson(const NotificationProfile& profile)
{
    Json out = Json::object();
    out["organizationId"] = profile.organizationId;
    out["title"] = profile.title;
    out["apiOrigin"] = profile.apiOrigin;
    out["chatApiOrigin"] = profile.chatApiOrigin;
    out["notificationSocketOrigin"] = profile.notificationSocketOrigin;
    // Both branches are wrapped in Json because the conditional operator needs one common type.
    out["logoUrl"] = profile.logoUrl ? Json(*profile.logoUrl) : Json(nullptr);
    out["backgroundEnabled"] = profile.backgroundEnabled;
    out["connectionLabel"] = profile.connectionLabel;
    return out;
}

Json toJson(const NotificationProfilesEnvelope& envelope)
{
    Json out = Json::object();
    out["version"] = envelope.version;
    out["activeOrganizationId"] = envelope.activeOrganizationId ? Json(*envelope.activeOrganizationId) : Json(nullptr);
    Json profiles = Json::array();
    for (const auto& profile : envelope.profiles)
        profiles.push_back(toJson(profile));
    out["profiles"] = std::move(profiles);
    return out;
}

}  // namespace braxo
