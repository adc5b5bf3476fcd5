/*
 * Checks how the download folder is found in the text of a user-dirs file, with one table row for
 * each text and /home/sara as the home folder. A row expects either a folder or no setting.
 */
#include <gtest/gtest.h>

#include "save_download/download_folder.h"

namespace {

struct UserDirsCase {
    const char* name;
    const char* file;
    const char* folder;  // null: not set
};

class DownloadDirFromUserDirs : public ::testing::TestWithParam<UserDirsCase> {};

TEST_P(DownloadDirFromUserDirs, ReadsTheSetting)
{
    const auto folder = braxo::downloadDirFromUserDirs(GetParam().file, "/home/sara");
    if (!GetParam().folder) {
        // The dereference runs only when the expectation fails, that is when there is a value to
        // print.
        EXPECT_FALSE(folder.has_value()) << *folder;
        return;
    }
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, GetParam().folder);
}

// "$HOME" stands for the home folder, so "$HOME/B" gives "/home/sara/B". "$HOME/" alone counts as
// not set, and so do relative and unquoted values.
INSTANTIATE_TEST_SUITE_P(Table, DownloadDirFromUserDirs,
    ::testing::Values(
        UserDirsCase{"homeRelative", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                     "XDG_DOWNLOAD_DIR=\"$HOME/دانلودها\"\n",
            "/home/sara/دانلودها"},
        UserDirsCase{"absolute", "XDG_DOWNLOAD_DIR=\"/data/downloads\"\n", "/data/downloads"},
        UserDirsCase{"lastLineWins", "XDG_DOWNLOAD_DIR=\"$HOME/A\"\nXDG_DOWNLOAD_DIR=\"$HOME/B\"\n", "/home/sara/B"},
        UserDirsCase{"commentedOut", "#XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", nullptr},
        UserDirsCase{"switchedOff", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n", nullptr},
        UserDirsCase{"relative", "XDG_DOWNLOAD_DIR=\"Downloads\"\n", nullptr},
        UserDirsCase{"unquoted", "XDG_DOWNLOAD_DIR=$HOME/Downloads\n", nullptr},
        UserDirsCase{"absent", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
