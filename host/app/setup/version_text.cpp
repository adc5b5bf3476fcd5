/*
 * Builds the text that says which version this is and how it is updated. The settings are checked
 * first, so a copy without usable ones reports that wherever it is installed; only then does the
 * executable's place choose between the other two answers.
 */
#include "app/setup/version_text.h"

#include "app/setup/app_identity.h"
#include "updater/installed_application.h"

namespace braxo {

std::string versionText(const UpdaterSettings& configured, const std::filesystem::path& executable, bool developmentBuild)
{
    std::string text = std::string(kPackageName) + " " + std::string(kAppVersion) + "\n";
    const auto settings = checkedUpdaterSettings(configured);
    if (!settings) {
        text += "updates: not built in (" + settings.error().message + ")\n";
    } else if (!installedApplicationOf(executable, kPackageName)) {
        text += "updates: by the package manager that installed " + executable.string()
            + " (it is not in an application folder " + std::string(kPackageName) + "/bin, which updates itself from "
            + settings->endpoint + ")\n";
    } else {
        text += "updates: signed archives listed at " + settings->endpoint + "\n";
    }
    // Added after any of the three answers, so a development build without update settings gets
    // both lines.
    if (developmentBuild)
        text += "development build: reads BRAXO_DEV_TRUSTED_CERT, BRAXO_DEV_MEDIA_URL and BRAXO_DEV_DIRECTORY_URL\n";
    return text;
}

}  // namespace braxo
