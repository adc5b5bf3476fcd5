/*
 * Compares the full version text for each way a copy can get updates: none built in, from its own
 * application folder, or through a package manager. The settings, the executable's path and the
 * development flag are plain arguments, so no installed copy is needed.
 */
#include "app/setup/version_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct VersionCase {
    const char* name;
    braxo::UpdaterSettings settings;
    const char* executable;
    bool development;
    // The complete output with its last line break. It contains the version number, so a new
    // kAppVersion means changing each row.
    std::string text;
};

class VersionText : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionText, SaysHowThisCopyIsUpdated)
{
    EXPECT_EQ(braxo::versionText(GetParam().settings, GetParam().executable, GetParam().development), GetParam().text);
}

// The public key comes first and the endpoint second, as the KeyWithoutEndpoint row below shows.
const braxo::UpdaterSettings kConfigured{"RWQ=", "https://downloads.example/downloads/updater-latest.json"};

// An endpoint of one space is reported as not configured, just like a missing one. The two rows
// with kConfigured differ only in the path: /opt/braxo-desk/bin/braxo-desk lies in a
// braxo-desk/bin folder and updates itself, while /usr/bin/braxo-desk does not.
INSTANTIATE_TEST_SUITE_P(Cases, VersionText,
    testing::Values(
        VersionCase{"PackageWithoutSettings", {"", ""}, "/usr/bin/braxo-desk", false,
            "braxo-desk 0.2.42\n"
            "updates: not built in (BRAXO_UPDATE_PUBLIC_KEY is not configured for this desktop build)\n"},
        VersionCase{"KeyWithoutEndpoint", {"RWQ=", " "}, "/opt/braxo-desk/bin/braxo-desk", false,
            "braxo-desk 0.2.42\n"
            "updates: not built in (BRAXO_UPDATE_ENDPOINT is not configured for this desktop build)\n"},
        VersionCase{"ApplicationFolder", kConfigured, "/opt/braxo-desk/bin/braxo-desk", false,
            "braxo-desk 0.2.42\n"
            "updates: signed archives listed at https://downloads.example/downloads/updater-latest.json\n"},
        VersionCase{"PackageWithSettings", kConfigured, "/usr/bin/braxo-desk", false,
            "braxo-desk 0.2.42\n"
            "updates: by the package manager that installed /usr/bin/braxo-desk (it is not in an application folder "
            "braxo-desk/bin, which updates itself from https://downloads.example/downloads/updater-latest.json)\n"},
        VersionCase{"DevelopmentBuild", {"", ""}, "/src/build/host/app/shell/braxo-desk", true,
            "braxo-desk 0.2.42\n"
            "updates: not built in (BRAXO_UPDATE_PUBLIC_KEY is not configured for this desktop build)\n"
            "development build: reads BRAXO_DEV_TRUSTED_CERT, BRAXO_DEV_MEDIA_URL and BRAXO_DEV_DIRECTORY_URL\n"}),
    [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

}  // namespace
