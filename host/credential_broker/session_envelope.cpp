/*
 * Converts sessions to and from JSON and judges their content, as separate steps.
 * sessionEnvelopeFromJson checks keys, types and number ranges only, so version 2 with empty
 * tokens still parses; isValidSessionEnvelope then refuses it. Callers reading stored text need
 * both.
 */
#include "credential_broker/session_envelope.h"

#include <limits>

#include "common/unicode_blank.h"
#include "notification_profiles/profile_validation.h"
#include "notification_profiles/strict_record.h"

namespace braxo {

namespace {

// The limit counts UTF-8 bytes, not characters. Empty text is refused as well, because
// isUnicodeBlank is true for it.
bool validPersonText(const std::string& text)
{
    return text.size() <= kMaxProfileTextBytes && !isUnicodeBlank(text);
}

}  // namespace

Result<SessionEnvelope> sessionEnvelopeFromJson(const Json& value)
{
    using namespace strict_record;
    if (!value.is_object())
        return Error{"a session must be an object"};
    // Runs before the fields are read, so an unknown key is reported ahead of a missing one.
    if (auto known = onlyKnownKeys(value, {"version", "accessToken", "refreshToken", "expiresAt", "person"}); !known)
        return known.error();
    SessionEnvelope envelope;
    std::uint64_t version = 0;
    Json person;
    Error failure;
    // The chain stops at the first field that fails, and that field's reason is what gets
    // returned.
    if (!take(readUnsigned(value, "version", std::numeric_limits<std::uint16_t>::max(), "an unsigned 16-bit integer"),
            version, failure)
        || !take(readString(value, "accessToken"), envelope.accessToken, failure)
        || !take(readString(value, "refreshToken"), envelope.refreshToken, failure)
        || !take(readUnsigned(value, "expiresAt", std::numeric_limits<std::uint64_t>::max(), "an unsigned 64-bit integer"),
            envelope.expiresAt, failure)
        || !take(readObject(value, "person"), person, failure))
        return failure;
    // Loses nothing, because the read above was bounded to 16 bits: 65536 is refused there instead
    // of wrapping to 0 here.
    envelope.version = static_cast<std::uint16_t>(version);
    if (auto known = onlyKnownKeys(person, {"id", "displayName"}, "person."); !known)
        return known.error();
    if (!take(readString(person, "id", "person."), envelope.person.id, failure)
        || !take(readOptionalString(person, "displayName", "person."), envelope.person.displayName, failure))
        return failure;
    return envelope;
}

Json toJson(const SessionEnvelope& envelope)
{
    Json person = Json::object();
    person["id"] = envelope.person.id;
    // An absent name is written as an explicit null, so the key is present in every envelope
    // written.
    person["displayName"] = envelope.person.displayName ? Json(*envelope.person.displayName) : Json(nullptr);
    Json out = Json::object();
    out["version"] = envelope.version;
    out["accessToken"] = envelope.accessToken;
    out["refreshToken"] = envelope.refreshToken;
    out["expiresAt"] = envelope.expiresAt;
    out["person"] = std::move(person);
    return out;
}

bool isValidSessionEnvelope(const SessionEnvelope& envelope)
{
    // expiresAt is compared with zero only, not with the clock, so an expired session is still
    // valid here.
    return envelope.version == 1 && !envelope.accessToken.empty() && !envelope.refreshToken.empty()
        && envelope.expiresAt != 0 && validPersonText(envelope.person.id)
        && (!envelope.person.displayName || validPersonText(*envelope.person.displayName));
}

}  // namespace braxo
