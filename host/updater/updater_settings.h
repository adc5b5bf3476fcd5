#pragma once

#include <string>

#include "common/result.h"

namespace braxo {

// The two update settings fixed when the application is built: the minisign public key
// (base64 of the two-line public key file, or of its key line alone) and the manifest URL.
struct UpdaterSettings final {
    std::string publicKey;
    std::string endpoint;
};

// The settings this build was configured with (BRAXO_UPDATE_PUBLIC_KEY, BRAXO_UPDATE_ENDPOINT).
[[nodiscard]] UpdaterSettings compiledUpdaterSettings();

// Both settings trimmed of white space. An empty public key answers
// "BRAXO_UPDATE_PUBLIC_KEY is not configured for this desktop build"; with a key, an empty
// endpoint answers the same text after "BRAXO_UPDATE_ENDPOINT".
[[nodiscard]] Result<UpdaterSettings> checkedUpdaterSettings(const UpdaterSettings& configured);

}  // namespace braxo
