/*
 * Unpacks small hand-made archives and checks both the answer and what is left on disk. Each case
 * builds its entries at run time, writeArchive turns them into a gzip-compressed tar file, and
 * unpackUpdateArchive unpacks that into a staging folder. The disk checks run for refused archives
 * as well as accepted ones, because a refusal may come after part of the archive has been written.
 * Nothing may appear next to the staging folder in either case.
 */
#include "updater/update_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <string>
#include <vector>

#include "platform/process/testing/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using braxo::testing_support::ScratchFolder;

// One entry of a hand-made tar archive; `link` is the symbolic link's target or the hard link's
// original, by `type`.
struct Entry {
    // The defaults keep the tables short: a folder needs two values, a file with content three, a
    // symbolic link four, and only a hard link sets the fifth.
    Entry(std::string name, unsigned type = AE_IFREG, std::string body = {}, std::string link = {}, bool hardlink = false)
        : name(std::move(name)), type(type), body(std::move(body)), link(std::move(link)), hardlink(hardlink)
    {
    }
    std::string name;
    unsigned type;
    std::string body;
    std::string link;
    bool hardlink;
};

// Writes the entries in the order given, which matters for links that refer to earlier entries.
// The function returns void because the ASSERT macros need that; a failing one leaves this helper,
// not the calling test.
void writeArchive(const fs::path& file, const std::vector<Entry>& entries)
{
    archive* writer = archive_write_new();
    archive_write_set_format_pax_restricted(writer);
    archive_write_add_filter_gzip(writer);
    ASSERT_EQ(archive_write_open_filename(writer, file.c_str()), ARCHIVE_OK);
    for (const auto& planned : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, planned.name.c_str());
        archive_entry_set_filetype(entry, planned.type);
        archive_entry_set_perm(entry, planned.type == AE_IFDIR ? 0755 : 0644);
        if (planned.type == AE_IFLNK)
            archive_entry_set_symlink(entry, planned.link.c_str());
        if (planned.hardlink)
            archive_entry_set_hardlink(entry, planned.link.c_str());
        // Device entries carry a device number in their header, so one is set for these two types
        // only.
        if (planned.type == AE_IFCHR || planned.type == AE_IFBLK)
            archive_entry_set_rdev(entry, makedev(1, 3));
        // The header must announce exactly as many bytes as follow it. A regular file announces
        // its body, so "program" gives 7, while folders, links and devices announce 0. A hard link
        // also has the type AE_IFREG here but shares the data of its original, hence the extra
        // test.
        archive_entry_set_size(entry, planned.type == AE_IFREG && !planned.hardlink ? static_cast<la_int64_t>(planned.body.size()) : 0);
        ASSERT_EQ(archive_write_header(writer, entry), ARCHIVE_OK) << planned.name;
        if (!planned.body.empty() && !planned.hardlink)
            archive_write_data(writer, planned.body.data(), planned.body.size());
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
}

// Lists one element per item at any depth, folders included, so the size of the result can be
// compared between folders. The sort gives a stable order, as directory iteration promises none.
std::vector<std::string> everythingUnder(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        out.push_back(fs::relative(entry.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

struct ArchiveCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. The
    // path of the outside folder exists only once the test runs, so it is passed in then.
    std::vector<Entry> (*entries)(const fs::path& outside);
    const char* refusal;  // nullptr: unpacked
};

class UpdateArchive : public testing::TestWithParam<ArchiveCase> {};

// The staging folder and a sibling "outside" folder sit in one scratch folder, so "../outside"
// from the staging folder is a real place a bad entry could reach.
TEST_P(UpdateArchive, WritesOnlyInsideTheStagingFolder)
{
    ScratchFolder scratch;
    const fs::path staging = scratch.path() / "staging";
    const fs::path outside = scratch.path() / "outside";
    fs::create_directories(staging);
    fs::create_directories(outside);
    const fs::path file = scratch.path() / "update.tar.gz";
    writeArchive(file, GetParam().entries(outside));

    const auto status = braxo::unpackUpdateArchive(file, staging);
    // Only a part of the message is compared, since the full text also holds the entry's name,
    // which for the absolute path differs with the scratch folder.
    if (GetParam().refusal) {
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().message.find(GetParam().refusal), std::string::npos) << status.error().message;
    } else {
        EXPECT_TRUE(status.ok()) << status.error().message;
    }
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(everythingUnder(outside).empty()) << "written outside: " << everythingUnder(outside).front();
    // The 3 stands for the staging folder, the outside folder and update.tar.gz. In the
    // application_folder case staging holds bin, lib and four items inside them, 6 in all, so the
    // scratch folder must hold 9.
    EXPECT_EQ(everythingUnder(scratch.path()).size(), everythingUnder(staging).size() + 3) << "only staging, outside and the archive";
    for (const auto& name : everythingUnder(staging)) {
        struct stat info {};
        ASSERT_EQ(::lstat((staging / name).c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode)) << name;
    }
}

// The first case is the accepted one; the others each plant one kind of entry that must be
// refused. The lambda at the end uses the case name as the test name, so names must be unique and
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateArchive,
    testing::Values(
        ArchiveCase{"application_folder",
            [](const fs::path&) {
                // The archive has no entry for lib, so the writer has to create that folder
                // itself. The hard link comes after lib/libbraxo.so.1 because its original must
                // already exist when the link is made.
                return std::vector<Entry>{{"bin", AE_IFDIR}, {"bin/braxo-desk", AE_IFREG, "program"},
                    {"lib/libbraxo.so.1", AE_IFREG, "library"}, {"lib/libbraxo.so", AE_IFLNK, "", "libbraxo.so.1"},
                    {"lib/copy.so", AE_IFREG, "", "lib/libbraxo.so.1", true}};
            },
            nullptr},
        ArchiveCase{"dot_dot_entry",
            [](const fs::path&) { return std::vector<Entry>{{"../outside/planted", AE_IFREG, "x"}}; },
            "leaves the application folder"},
        ArchiveCase{"dot_dot_inside_a_path",
            [](const fs::path&) { return std::vector<Entry>{{"bin/../../outside/planted", AE_IFREG, "x"}}; },
            "leaves the application folder"},
        ArchiveCase{"absolute_entry",
            [](const fs::path& outside) { return std::vector<Entry>{{(outside / "planted").string(), AE_IFREG, "x"}}; },
            "leaves the application folder"},
        ArchiveCase{"symlink_to_an_absolute_folder_then_a_file_through_it",
            [](const fs::path& outside) {
                // If the first entry were accepted, bin would lead to the outside folder and
                // bin/planted would be written there. The refusal has to come at the link, before
                // the second entry is read.
                return std::vector<Entry>{{"bin", AE_IFLNK, "", outside.string()}, {"bin/planted", AE_IFREG, "x"}};
            },
            "links outside the application folder"},
        ArchiveCase{"symlink_climbing_out",
            [](const fs::path&) { return std::vector<Entry>{{"lib/up", AE_IFLNK, "", "../../outside"}, {"lib/up/planted", AE_IFREG, "x"}}; },
            "links outside the application folder"},
        ArchiveCase{"hardlink_to_a_file_outside",
            [](const fs::path&) { return std::vector<Entry>{{"bin/braxo-desk", AE_IFREG, "", "../outside/victim", true}}; },
            "links outside the application folder"},
        ArchiveCase{"hardlink_to_an_absolute_path",
            [](const fs::path&) { return std::vector<Entry>{{"bin/braxo-desk", AE_IFREG, "", "/etc/hostname", true}}; },
            "links outside the application folder"},
        ArchiveCase{"character_device",
            [](const fs::path&) { return std::vector<Entry>{{"bin/null", AE_IFCHR}}; }, "is not a file, folder or link"},
        ArchiveCase{"block_device",
            [](const fs::path&) { return std::vector<Entry>{{"bin/disk", AE_IFBLK}}; }, "is not a file, folder or link"},
        ArchiveCase{"named_pipe",
            [](const fs::path&) { return std::vector<Entry>{{"bin/pipe", AE_IFIFO}}; }, "is not a file, folder or link"}),
    [](const testing::TestParamInfo<ArchiveCase>& info) { return std::string(info.param.name); });

}  // namespace
