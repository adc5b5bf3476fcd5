/*
 * Shows which answers come from the cache by counting the calls that reach a fake inner vault.
 * Each test gets a new cache over a new CountingVault, then sets the fake's values or its failing
 * flag directly between calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "credential_broker/cached_credential_vault.h"
#include "credential_broker/tests/fake_credential_vault.h"

namespace {

using braxo::CachedCredentialVault;
using braxo::testing_support::CountingVault;

class CachedVault : public testing::Test {
protected:
    std::shared_ptr<CountingVault> m_inner = std::make_shared<CountingVault>();
    // Must stay below m_inner: members are initialized in declaration order, and this one is built
    // from it.
    CachedCredentialVault m_cache{m_inner};
};

TEST_F(CachedVault, AnAbsenceIsAskedOnceAndThenAnsweredFromMemory)
{
    for (int i = 0; i < 3; ++i) {
        const auto value = m_cache.read("organization:a.ir");
        ASSERT_TRUE(value.ok());
        // The read succeeds and holds no value: an absence is an answer, not a failure.
        EXPECT_FALSE(value.value().has_value());
    }
    EXPECT_EQ(m_inner->reads, 1);
}

TEST_F(CachedVault, AValueReadIsKeptPerKey)
{
    m_inner->values = {{"k1", "v1"}, {"k2", "v2"}};
    EXPECT_EQ(m_cache.read("k1").value(), "v1");
    EXPECT_EQ(m_cache.read("k2").value(), "v2");
    EXPECT_EQ(m_cache.read("k1").value(), "v1");
    // Three reads of two different keys; the second read of k1 came from memory.
    EXPECT_EQ(m_inner->reads, 2);
}

TEST_F(CachedVault, ReadAfterWriteOrDeleteNeedsNoInnerRead)
{
    ASSERT_TRUE(m_cache.write("k", "v").ok());
    EXPECT_EQ(m_cache.read("k").value(), "v");
    ASSERT_TRUE(m_cache.remove("k").ok());
    EXPECT_FALSE(m_cache.read("k").value().has_value());
    // No read reached the inner vault, because the write and the delete each left an entry behind.
    EXPECT_EQ(m_inner->reads, 0);
    EXPECT_EQ(m_inner->writes, 1);
    EXPECT_EQ(m_inner->removes, 1);
}

TEST_F(CachedVault, AFailedReadIsNotCached)
{
    m_inner->failing = true;
    const auto failed = m_cache.read("k");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, "operating-system credential vault is unavailable");
    m_inner->failing = false;
    m_inner->values["k"] = "v";
    EXPECT_EQ(m_cache.read("k").value(), "v");
    // The failed read counts as one and the retry as the other, so the failure left no entry.
    EXPECT_EQ(m_inner->reads, 2);
}

TEST_F(CachedVault, AFailedWriteOrDeleteKeepsThePreviousEntry)
{
    ASSERT_TRUE(m_cache.write("k", "old").ok());
    m_inner->failing = true;
    EXPECT_FALSE(m_cache.write("k", "new").ok());
    EXPECT_FALSE(m_cache.remove("k").ok());
    // The inner vault is still failing, so "old" can only come from the entry the first write
    // left.
    EXPECT_EQ(m_cache.read("k").value(), "old");
    EXPECT_EQ(m_inner->reads, 0);
}

}  // namespace
