#pragma once

#include <string_view>

#include "common/result.h"

namespace braxo {

// The ways a profile-store operation fails. Each maps to one fixed text (profileError).
enum class ProfileErrorKind {
    InvalidOrganizationId,
    InvalidField,   // with the field name
    InvalidOrigin,  // with the field name
    TooManyBackgroundProfiles,
    OrganizationNotFound,
    UnsupportedEnvelopeVersion,
    CorruptStorage,
    Storage,        // with the I/O error's text
};

// The error answered to the web side for `kind`; `detail` is the field name or the I/O error text.
[[nodiscard]] Error profileError(ProfileErrorKind kind, std::string_view detail = {});

}  // namespace braxo
