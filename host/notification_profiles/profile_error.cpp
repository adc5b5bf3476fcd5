/*
 * Maps each failure kind to the text the caller sees, adding `detail` just for the field, origin
 * and storage kinds.
 */
#include "notification_profiles/profile_error.h"

#include <string>

namespace braxo {

// Tests compare these texts exactly, so rewording one changes behaviour. For the kinds without a
// suffix, a passed `detail` is ignored.
Error profileError(ProfileErrorKind kind, std::string_view detail)
{
    switch (kind) {
    case ProfileErrorKind::InvalidOrganizationId:
        return Error{"invalid Organization ID"};
    case ProfileErrorKind::InvalidField:
        return Error{"invalid profile field: " + std::string(detail)};
    case ProfileErrorKind::InvalidOrigin:
        return Error{"invalid secure origin: " + std::string(detail)};
    case ProfileErrorKind::TooManyBackgroundProfiles:
        return Error{"at most 20 Organizations may be background-enabled"};
    case ProfileErrorKind::OrganizationNotFound:
        return Error{"Organization profile not found"};
    case ProfileErrorKind::UnsupportedEnvelopeVersion:
        return Error{"unsupported notification profile envelope version"};
    case ProfileErrorKind::CorruptStorage:
        return Error{"notification profile storage is corrupt"};
    case ProfileErrorKind::Storage:
        return Error{"notification profile storage failed: " + std::string(detail)};
    }
    // Reached only when `kind` holds a value outside the enumerators; a new enumerator needs its
    // own case or it ends up here.
    return Error{"notification profile storage is corrupt"};
}

}  // namespace braxo
