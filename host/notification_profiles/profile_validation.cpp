/*
 * Judges the contents of records whose shape has already been read, answering with the fixed texts
 * from profileError. The envelope check runs the profile check on each entry and then applies the
 * rules that span entries: unique ids, the background limit and a listed active organization.
 * Everything returns at the first failure, so the order of the checks decides which error is
 * reported.
 */
#include "notification_profiles/profile_validation.h"

#include <algorithm>
#include <set>

#include "common/organization_id.h"
#include "common/unicode_blank.h"
#include "notification_profiles/profile_error.h"
#include "notification_profiles/secure_origin.h"

namespace braxo {

namespace {

// The limit counts bytes, not characters: 512 bytes pass, 513 fail. Testing the size first spares
// the blank scan on longer text.
bool validText(const std::string& text)
{
    return text.size() <= kMaxProfileTextBytes && !isUnicodeBlank(text);
}

}  // namespace

Status checkOrganizationId(std::string_view organizationId)
{
    if (!validOrganizationId(organizationId))
        return profileError(ProfileErrorKind::InvalidOrganizationId);
    return ok();
}

Status validateProfile(const NotificationProfile& profile)
{
    using enum ProfileErrorKind;
    if (auto id = checkOrganizationId(profile.organizationId); !id)
        return id;
    if (!validText(profile.title))
        return profileError(InvalidField, "title");
    if (!validText(profile.connectionLabel))
        return profileError(InvalidField, "connectionLabel");
    if (!isSecureOrigin(profile.apiOrigin, "https"))
        return profileError(InvalidOrigin, "apiOrigin");
    if (!isSecureOrigin(profile.chatApiOrigin, "https"))
        return profileError(InvalidOrigin, "chatApiOrigin");
    if (!isSecureOrigin(profile.notificationSocketOrigin, "wss"))
        return profileError(InvalidOrigin, "notificationSocketOrigin");
    if (profile.logoUrl && !isSecureLogoUrl(*profile.logoUrl))
        return profileError(InvalidOrigin, "logoUrl");
    return ok();
}

Status validateEnvelope(const NotificationProfilesEnvelope& envelope)
{
    using enum ProfileErrorKind;
    if (envelope.version != 1)
        return profileError(UnsupportedEnvelopeVersion);
    // Holds views into the envelope's own strings, which stay put because the envelope is not
    // changed while the set lives.
    std::set<std::string_view> seen;
    for (const auto& profile : envelope.profiles) {
        if (auto valid = validateProfile(profile); !valid)
            return valid;
        // insert reports false in `second` when the id was already there. The profile is validated
        // first, so an ill-formed id is reported as such even when it is repeated.
        if (!seen.insert(profile.organizationId).second)
            return profileError(CorruptStorage);
    }
    const auto background = std::count_if(
        envelope.profiles.begin(), envelope.profiles.end(), [](const auto& profile) { return profile.backgroundEnabled; });
    if (static_cast<std::size_t>(background) > kMaxBackgroundProfiles)
        return profileError(TooManyBackgroundProfiles);
    // The grammar comes before the lookup, so "a.ir " is an invalid id, whereas a well-formed but
    // unlisted "b.ir" is not found.
    if (envelope.activeOrganizationId) {
        if (auto id = checkOrganizationId(*envelope.activeOrganizationId); !id)
            return id;
        if (!seen.contains(*envelope.activeOrganizationId))
            return profileError(OrganizationNotFound);
    }
    return ok();
}

}  // namespace braxo
