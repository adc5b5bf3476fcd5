/*
 * Tests that the file-backed vault keeps entries on disk between instances, restricts the file's
 * permissions and refuses to work on content it cannot use.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "credential_broker/file_credential_vault.h"
#include "notification_profiles/tests/profile_test_support.h"

namespace {

using braxo::FileCredentialVault;
using braxo::testing_support::ScratchDirectory;

TEST(FileVault, KeepsValuesAcrossInstancesInAnOwnerOnlyFile)
{
    ScratchDirectory dir;
    const auto file = dir.path() / "vault" / "credentials.json";
    ASSERT_TRUE(FileCredentialVault(file).write("organization:a.ir", "secret").ok());
    FileCredentialVault again(file);
    EXPECT_EQ(again.read("organization:a.ir").value(), "secret");
    EXPECT_FALSE(again.read("organization:b.ir").value().has_value());
    // Masking with all drops bits outside owner, group and others, such as set-user-ID, leaving
    // mode 0600 to compare.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(again.remove("organization:a.ir").ok());
    // The second removal finds no entry and must still succeed.
    ASSERT_TRUE(again.remove("organization:a.ir").ok());
    EXPECT_FALSE(FileCredentialVault(file).read("organization:a.ir").value().has_value());
}

TEST(FileVault, UnreadableFileMakesTheVaultUnavailable)
{
    ScratchDirectory dir;
    const auto file = dir.path() / "credentials.json";
    // This is valid JSON, but the value is a number where a string is needed. The temporary stream
    // closes at the end of the statement, so the vault sees the full text.
    std::ofstream(file) << R"({"organization:a.ir":7})";
    FileCredentialVault vault(file);
    const auto read = vault.read("organization:a.ir");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, "operating-system credential vault is unavailable");
    // Writing must fail as well instead of starting over with a new file.
    EXPECT_FALSE(vault.write("organization:a.ir", "x").ok());
}

}  // namespace
