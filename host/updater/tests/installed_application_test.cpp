#include <gtest/gtest.h>

#include <fstream>

#include "platform/process/testing/scratch_folder.h"
#include "updater/installed_application.h"

namespace {

using braxo::installedApplicationOf;
using braxo::InstalledApplication;
using braxo::testing_support::ScratchFolder;

#if !defined(__APPLE__)
TEST(InstalledApplication, FolderHoldingBinIsTheInstallation)
{
    const auto installed = installedApplicationOf("/opt/braxo-desk/bin/braxo-desk", "braxo-desk");
    ASSERT_TRUE(installed.has_value());
    EXPECT_EQ(installed->folder, "/opt/braxo-desk");
    EXPECT_EQ(installed->binary, "bin/braxo-desk");
    EXPECT_EQ(installed->previousFolder(), "/opt/.braxo-desk.previous");
}

TEST(InstalledApplication, OtherLayoutsAreNotInstallations)
{
    const char* others[] = {
        "/work/build/harness/braxo-host-cli",
        "/usr/bin/braxo-desk",  // a shared folder: replacing /usr would be a disaster
        "/usr/local/bin/braxo-desk",
        "/bin/braxo-desk",
        "bin/braxo-desk",
    };
    for (const char* executable : others)
        EXPECT_FALSE(installedApplicationOf(executable, "braxo-desk").has_value()) << executable;
}
#endif

TEST(InstalledApplication, StartUpRemovesWhatAnUpdateLeftBeside)
{
    ScratchFolder prefix;
    const InstalledApplication installed{prefix / "braxo-desk", "bin/braxo-desk"};
    std::filesystem::create_directories(installed.folder / "bin");
    std::filesystem::create_directories(installed.previousFolder() / "bin");
    std::filesystem::create_directories(prefix / ".braxo-desk-update-abc123" / "app");
    std::filesystem::create_directories(prefix / "other");

    braxo::removeReplacedInstallation(installed);

    EXPECT_TRUE(std::filesystem::exists(installed.folder / "bin"));
    EXPECT_FALSE(std::filesystem::exists(installed.previousFolder()));
    EXPECT_FALSE(std::filesystem::exists(prefix / ".braxo-desk-update-abc123"));
    EXPECT_TRUE(std::filesystem::exists(prefix / "other"));
}

}  // namespace
