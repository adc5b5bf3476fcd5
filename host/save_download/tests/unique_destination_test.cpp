/*
 * Checks on a real scratch folder that reserving a name creates a file under the first free one
 * and leaves existing entries alone.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/process/testing/scratch_folder.h"
#include "save_download/unique_destination.h"

namespace {

using braxo::reserveUniqueDestination;
using braxo::testing_support::ScratchFolder;

TEST(UniqueDestination, TakenNamesGetTheNextCounter)
{
    ScratchFolder folder;
    for (const char* expected : {"report.pdf", "report (1).pdf", "report (2).pdf"}) {
        const auto claimed = reserveUniqueDestination(folder.path(), "report.pdf");
        ASSERT_TRUE(claimed.ok()) << claimed.error().message;
        EXPECT_EQ(claimed.value(), folder / expected);
        // The reserved file stays on disk, which is what makes the next round see the name as
        // taken.
        EXPECT_TRUE(std::filesystem::is_regular_file(claimed.value()));
    }
}

TEST(UniqueDestination, AnExistingFileIsNeverTouched)
{
    ScratchFolder folder;
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // name is requested.
    std::ofstream(folder / "notes") << "keep me";
    const auto claimed = reserveUniqueDestination(folder.path(), "notes");
    ASSERT_TRUE(claimed.ok());
    EXPECT_EQ(claimed.value(), folder / "notes (1)");
    std::ifstream kept(folder / "notes");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
}

TEST(UniqueDestination, LinksAndFoldersCountAsTaken)
{
    ScratchFolder folder;
    ScratchFolder elsewhere;
    // An existence test that follows links would call this name free, because the target is
    // missing.
    std::filesystem::create_symlink(elsewhere / "target.txt", folder / "a.txt");  // dangling
    std::filesystem::create_directory(folder / "a (1).txt");
    const auto claimed = reserveUniqueDestination(folder.path(), "a.txt");
    ASSERT_TRUE(claimed.ok());
    EXPECT_EQ(claimed.value(), folder / "a (2).txt");
    // Creating through the link would have made this file in the other folder.
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "target.txt"));
}

TEST(UniqueDestination, OtherFailuresAnswerTheOsText)
{
    ScratchFolder folder;
    // A missing folder fails for any counter, so the error must end the search instead of leading
    // to the next name.
    const auto claimed = reserveUniqueDestination(folder / "missing", "a.txt");
    ASSERT_FALSE(claimed.ok());
    EXPECT_EQ(claimed.error().message, "No such file or directory");
}

}  // namespace
