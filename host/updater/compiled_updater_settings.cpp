/*
 * Copies the public key and endpoint fixed at build time into the settings.
 */
#include "updater/updater_settings.h"

#include "updater/updater_build_settings.h"

namespace braxo {

UpdaterSettings compiledUpdaterSettings()
{
    return {std::string(kBuildUpdatePublicKey), std::string(kBuildUpdateEndpoint)};
}

}  // namespace braxo
