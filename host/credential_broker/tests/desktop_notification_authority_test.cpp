/*
 * Tests how a logout removes an organization's session and its profile together, over a
 * file-backed profile store in a scratch directory and an in-memory vault. The session goes first
 * and the profile second, and the tests show what remains when either half cannot be done. One
 * store feeds both the profile list and the broker's view of the active organization.
 */
#include <gtest/gtest.h>

#include <memory>

#include "credential_broker/desktop_notification_authority.h"
#include "credential_broker/tests/fake_credential_vault.h"
#include "notification_profiles/file_notification_profile_store.h"
#include "notification_profiles/tests/profile_test_support.h"

namespace {

using braxo::testing_support::CountingVault;
using braxo::testing_support::sampleProfile;
using braxo::testing_support::ScratchDirectory;

class ProfileRemovalAtLogout : public testing::Test {
protected:
    ProfileRemovalAtLogout()
    {
        // The same store object goes to both users, so an active organization set through
        // profiles() is what the broker's access check sees.
        auto store = std::make_shared<braxo::FileNotificationProfileStore>(m_dir.path() / "notification-profiles.json");
        auto authority = std::make_shared<braxo::ProfileStoreActiveOrganization>(store);
        m_authority = std::make_unique<braxo::DesktopNotificationAuthority>(
            store, std::make_shared<braxo::CredentialBroker>(m_vault, authority));
    }

    ScratchDirectory m_dir;
    std::shared_ptr<CountingVault> m_vault = std::make_shared<CountingVault>();
    std::unique_ptr<braxo::DesktopNotificationAuthority> m_authority;
};

TEST_F(ProfileRemovalAtLogout, DeletesTheSessionThenTheProfile)
{
    ASSERT_TRUE(m_authority->profiles().upsert(sampleProfile("a.ir")).ok());
    ASSERT_TRUE(m_authority->profiles().upsert(sampleProfile("b.ir")).ok());
    ASSERT_TRUE(m_authority->profiles().setActiveOrganization("a.ir").ok());
    m_vault->values["organization:b.ir"] = "session";

    ASSERT_TRUE(m_authority->deleteProfileForLogout("main", "b.ir").ok());
    EXPECT_TRUE(m_vault->values.empty());
    ASSERT_EQ(m_authority->profiles().list().value().size(), 1u);
    // Removing b.ir leaves the choice of a.ir as active untouched.
    EXPECT_EQ(m_authority->profiles().activeOrganization().value(), "a.ir");
}

TEST_F(ProfileRemovalAtLogout, WithoutAProfileTheSessionIsGoneAndNotFoundIsAnswered)
{
    // c.ir has a session and no profile. The session is already deleted when the missing profile
    // is reported, so an error answer here does not mean that nothing changed.
    m_vault->values["organization:c.ir"] = "session";
    const auto result = m_authority->deleteProfileForLogout("main", "c.ir");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "Organization profile not found");
    EXPECT_TRUE(m_vault->values.empty());
}

TEST_F(ProfileRemovalAtLogout, AVaultFailureKeepsTheProfile)
{
    ASSERT_TRUE(m_authority->profiles().upsert(sampleProfile("a.ir")).ok());
    m_vault->failing = true;
    const auto result = m_authority->deleteProfileForLogout("main", "a.ir");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "operating-system credential vault is unavailable");
    // With the session still undeleted the profile has to stay, so the same logout can be tried
    // again.
    EXPECT_EQ(m_authority->profiles().list().value().size(), 1u);
}

TEST_F(ProfileRemovalAtLogout, MainWindowSessionRightsFollowTheStoredActiveOrganization)
{
    ASSERT_TRUE(m_authority->profiles().upsert(sampleProfile("a.ir")).ok());
    ASSERT_TRUE(m_authority->profiles().upsert(sampleProfile("b.ir")).ok());
    // A profile for a.ir exists but no organization is active yet, and a profile alone gives main
    // no right to the session.
    EXPECT_EQ(m_authority->broker().readSession("main", "a.ir").error().message, "credential access denied for this window");
    ASSERT_TRUE(m_authority->profiles().setActiveOrganization("a.ir").ok());
    EXPECT_TRUE(m_authority->broker().readSession("main", "a.ir").ok());
    EXPECT_EQ(m_authority->broker().readSession("main", "b.ir").error().message, "credential access denied for this window");
}

}  // namespace
