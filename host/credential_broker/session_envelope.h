#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "common/strict_json.h"

namespace braxo {

// Who a stored session belongs to.
struct SessionPersonIdentity final {
    std::string id;
    std::optional<std::string> displayName;

    bool operator==(const SessionPersonIdentity&) const = default;
};

// One organization's signed-in session as the keychain keeps it. The tokens are opaque to the host.
struct SessionEnvelope final {
    std::uint16_t version = 1;
    std::string accessToken;
    std::string refreshToken;
    std::uint64_t expiresAt = 0;  // access-token expiry, Unix seconds
    SessionPersonIdentity person;

    bool operator==(const SessionEnvelope&) const = default;
};

// Strict reading: an unknown key (also inside `person`), a missing required key, a wrong type or
// a number out of range fails with the reason. A missing `displayName` reads as null.
[[nodiscard]] Result<SessionEnvelope> sessionEnvelopeFromJson(const Json& value);

// Keys in the order version, accessToken, refreshToken, expiresAt, person {id, displayName}.
[[nodiscard]] Json toJson(const SessionEnvelope& envelope);

// The content rules: version 1, both tokens non-empty, expiresAt non-zero, person.id not blank and
// at most 512 bytes, displayName null or not blank and at most 512 bytes.
[[nodiscard]] bool isValidSessionEnvelope(const SessionEnvelope& envelope);

}  // namespace braxo
