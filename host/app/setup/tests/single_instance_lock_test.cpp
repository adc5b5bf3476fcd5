/*
 * Tests the lock and the choice of socket path on real temporary directories, because the results
 * depend on the kernel and the file system. Contention is produced within one process by taking
 * the lock twice. Each directory row is checked by ensurePrivateDirectory alone and then through
 * singleInstanceSocketPath, which must fall back to the data directory when the candidate is
 * refused.
 */
#include "app/setup/single_instance_lock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh directory, removed with its contents at the end of the scope. mkdtemp makes it with mode
// 0700, so it also passes as a private candidate directory.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "braxo-instance-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs the string's own writable
        // buffer.
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code error;
        // A test may have taken away the write permission, without which entries in the folder
        // cannot be deleted. Errors go into a variable because a destructor must not throw.
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(m_path, error);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

TEST(SingleInstanceLock, OneHolderPerDataDirectoryUntilItLetsGo)
{
    TempFolder data;
    auto first = braxo::SingleInstanceLock::tryAcquire(data.path());
    // Two separate answers: ok() says that the attempt itself worked, has_value() that the lock
    // was obtained.
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(first.value().has_value());

    // A second open of the lock file is a second holder as far as the kernel is concerned.
    auto second = braxo::SingleInstanceLock::tryAcquire(data.path());
    // A lock held elsewhere is a normal outcome, so the result is ok but empty.
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second.value().has_value());

    TempFolder other;
    auto elsewhere = braxo::SingleInstanceLock::tryAcquire(other.path());
    ASSERT_TRUE(elsewhere.ok());
    EXPECT_TRUE(elsewhere.value().has_value()) << "another data directory is another instance";

    // Replacing the result destroys the lock in it, which closes the descriptor and frees the file
    // for the third attempt.
    first = braxo::Error{"released"};
    auto third = braxo::SingleInstanceLock::tryAcquire(data.path());
    ASSERT_TRUE(third.ok());
    EXPECT_TRUE(third.value().has_value());
}

TEST(SingleInstanceLock, AnUnwritableDataDirectoryIsAnErrorNotAForeignHolder)
{
    // Root is not bound by the permission bits, so the lock file would be created and the test
    // would fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    TempFolder data;
    // Replaces the mode with 0500: the folder can be entered and listed, but no lock file can be
    // created in it.
    fs::permissions(data.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const auto lock = braxo::SingleInstanceLock::tryAcquire(data.path());
    ASSERT_FALSE(lock.ok());
    EXPECT_NE(lock.error().message.find("instance.lock"), std::string::npos) << lock.error().message;
}

TEST(SingleInstanceLock, ASymbolicLinkInPlaceOfTheLockFileIsNotFollowed)
{
    TempFolder data;
    TempFolder elsewhere;
    fs::create_symlink(elsewhere.path() / "target", data.path() / braxo::kSingleInstanceLockFileName);
    EXPECT_FALSE(braxo::SingleInstanceLock::tryAcquire(data.path()).ok());
    // The link's target did not exist, so opening through the link with O_CREAT would have made
    // it.
    EXPECT_FALSE(fs::exists(elsewhere.path() / "target"));
}

struct DirectoryCase {
    const char* name;
    // Prepares the candidate directory inside a fresh temporary folder; returns its path.
    fs::path (*prepare)(const fs::path& root);
    bool accepted;
};

class PrivateDirectory : public testing::TestWithParam<DirectoryCase> {};

TEST_P(PrivateDirectory, IsUsedOnlyWhenItIsThisUsersAlone)
{
    TempFolder root;
    const fs::path candidate = GetParam().prepare(root.path());
    const auto status = braxo::ensurePrivateDirectory(candidate);
    EXPECT_EQ(status.ok(), GetParam().accepted) << (status.ok() ? "" : status.error().message);

    TempFolder data;
    // The call above has already created a missing candidate, so here that row is tested as an
    // existing directory.
    const auto socket = braxo::singleInstanceSocketPath(data.path(), {candidate});
    ASSERT_TRUE(socket.ok());
    EXPECT_EQ(socket->parent_path(), GetParam().accepted ? candidate : data.path());
}

// The first row lacks two levels, so the parent has to be made as well. The open modes are set
// with chmod because mkdir's mode is cut by the umask: with 022, 0777 would become 0755.
INSTANTIATE_TEST_SUITE_P(Cases, PrivateDirectory,
    testing::Values(
        DirectoryCase{"missing_is_made_private", [](const fs::path& root) { return root / "run" / "app"; }, true},
        DirectoryCase{"existing_0700",
            [](const fs::path& root) {
                ::mkdir((root / "app").c_str(), 0700);
                return root / "app";
            },
            true},
        DirectoryCase{"open_to_others",
            [](const fs::path& root) {
                ::mkdir((root / "app").c_str(), 0700);
                ::chmod((root / "app").c_str(), 0777);
                return root / "app";
            },
            false},
        DirectoryCase{"group_readable",
            [](const fs::path& root) {
                ::mkdir((root / "app").c_str(), 0700);
                ::chmod((root / "app").c_str(), 0750);
                return root / "app";
            },
            false},
        DirectoryCase{"symbolic_link_to_a_private_directory",
            [](const fs::path& root) {
                ::mkdir((root / "real").c_str(), 0700);
                // The target itself would be accepted, so the link is the only reason for the
                // refusal.
                fs::create_symlink(root / "real", root / "app");
                return root / "app";
            },
            false},
        DirectoryCase{"a_file",
            [](const fs::path& root) {
                std::fclose(std::fopen((root / "app").c_str(), "w"));
                return root / "app";
            },
            false}),
    [](const testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

TEST(SingleInstanceSocketPath, NamesTheDataDirectoryAndFitsALocalSocketPath)
{
    TempFolder run;
    TempFolder a;
    TempFolder b;
    const auto first = braxo::singleInstanceSocketPath(a.path(), {run.path()});
    // Another spelling of the same directory, which must lead to the same socket.
    const auto again = braxo::singleInstanceSocketPath(a.path() / "." , {run.path()});
    const auto other = braxo::singleInstanceSocketPath(b.path(), {run.path()});
    ASSERT_TRUE(first.ok() && again.ok() && other.ok());
    EXPECT_EQ(*first, *again);
    EXPECT_NE(*first, *other);
    EXPECT_LE(first->string().size(), 100u);

    // The folder name alone has 120 characters, over the limit of 100 before the socket's name is
    // added.
    const fs::path deep = run.path() / std::string(120, 'd');
    const auto tooLong = braxo::singleInstanceSocketPath(a.path(), {deep});
    ASSERT_TRUE(tooLong.ok());
    EXPECT_EQ(tooLong->parent_path(), a.path()) << "a candidate whose socket path cannot fit is passed over";
}

}  // namespace
