/*
 * Checks the lease rules by calling the authority directly, mostly with time under the test's
 * control. ManualClock supplies the clock function, LeaseFixture joins it to an authority, and
 * outcome turns each answer into one string, so that grants, refusals and errors can be compared
 * alike. The argument table and the concurrency test use the default steady clock instead, since
 * they do not wait for a lease to end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "refresh_leases/refresh_lease_authority.h"

namespace {

using namespace std::chrono_literals;
using braxo::RefreshLeaseAuthority;

// A monotonic clock the test moves by hand.
struct ManualClock {
    std::chrono::steady_clock::time_point now{};
    RefreshLeaseAuthority::Clock function()
    {
        // The lambda keeps a pointer to this object, so later changes to `now` are seen, and the
        // clock must neither move nor die while the authority still uses it.
        return [this] { return now; };
    }
};

const std::string kOrg = "alborz.example";

// "true", "false" or the error text.
std::string outcome(const braxo::Result<bool>& answer)
{
    // A result tests true when it holds a value, even the value false, so the inner test is needed
    // to tell a refusal from a grant.
    return answer ? (*answer ? "true" : "false") : answer.error().message;
}

struct ArgumentCase {
    std::string name;
    std::string organizationId;
    std::string ownerId;
    std::uint64_t leaseMs;
    std::string expected;
};

class LeaseArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(LeaseArguments, AreCheckedInOrderBeforeTheTable)
{
    RefreshLeaseAuthority leases;
    const auto& c = GetParam();
    EXPECT_EQ(outcome(leases.tryAcquire(c.organizationId, c.ownerId, c.leaseMs)), c.expected);
}

// The limits are tried on both sides: 999 and 1000 ms, 120000 and 120001 ms, 128 and 129 bytes.
// Cases with several bad arguments fix the order of the checks: "a..b" with an empty owner and 999
// ms must report the organization. The last argument names each case after its first field, and
// gtest needs those names to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, LeaseArguments,
    testing::Values(ArgumentCase{"Valid", kOrg, "owner-a", 10000, "true"},
        ArgumentCase{"LeaseMs999", kOrg, "owner-a", 999, "invalid refresh lease duration"},
        ArgumentCase{"LeaseMs1000", kOrg, "owner-a", 1000, "true"},
        ArgumentCase{"LeaseMs120000", kOrg, "owner-a", 120000, "true"},
        ArgumentCase{"LeaseMs120001", kOrg, "owner-a", 120001, "invalid refresh lease duration"},
        ArgumentCase{"LeaseMsZero", kOrg, "owner-a", 0, "invalid refresh lease duration"},
        ArgumentCase{"LeaseMsHuge", kOrg, "owner-a", UINT64_MAX, "invalid refresh lease duration"},
        ArgumentCase{"Owner128Bytes", kOrg, std::string(128, 'o'), 10000, "true"},
        ArgumentCase{"Owner129Bytes", kOrg, std::string(129, 'o'), 10000, "invalid refresh lease owner"},
        ArgumentCase{"OwnerEmpty", kOrg, "", 10000, "invalid refresh lease owner"},
        ArgumentCase{"OwnerBlanks", kOrg, " \t\n ", 10000, "invalid refresh lease owner"},
        ArgumentCase{"OwnerNoBreakSpaces", kOrg, "\u00a0\u2003", 10000, "invalid refresh lease owner"},
        ArgumentCase{"OwnerWithBlanksAround", kOrg, " owner-a ", 10000, "true"},
        ArgumentCase{"OwnerCheckedBeforeDuration", kOrg, "   ", 999, "invalid refresh lease owner"},
        ArgumentCase{"UpperCaseOrganization", "Alborz.example", "owner-a", 10000, "invalid organization id"},
        ArgumentCase{"EmptyOrganization", "", "owner-a", 10000, "invalid organization id"},
        ArgumentCase{"OrganizationCheckedBeforeOwner", "a..b", "", 999, "invalid organization id"}),
    [](const auto& info) { return info.param.name; });

struct LeaseFixture {
    ManualClock clock;
    // Members are built in declaration order and destroyed in reverse, so `clock` must stay above
    // `leases`, which uses it.
    RefreshLeaseAuthority leases{clock.function()};

    std::string acquire(const std::string& owner, std::uint64_t ms = 10000)
    {
        return outcome(leases.tryAcquire(kOrg, owner, ms));
    }
    void release(const std::string& owner) { ASSERT_TRUE(leases.release(kOrg, owner).ok()); }
};

TEST(RefreshLeaseAuthority, AnotherOwnerWaitsForTheExpiry)
{
    LeaseFixture f;
    EXPECT_EQ(f.acquire("a"), "true");
    EXPECT_EQ(f.acquire("b"), "false");
    // 9999 ms into a 10000 ms lease: one millisecond is left.
    f.clock.now += 9999ms;
    EXPECT_EQ(f.acquire("b"), "false");
    f.clock.now += 1ms;  // now equals the expiry: the lease is over
    EXPECT_EQ(f.acquire("b"), "true");
    EXPECT_EQ(f.acquire("a"), "false");
}

TEST(RefreshLeaseAuthority, ReacquiringOnesOwnLeaseExtendsItFromNow)
{
    LeaseFixture f;
    EXPECT_EQ(f.acquire("a", 10000), "true");
    f.clock.now += 8000ms;
    EXPECT_EQ(f.acquire("a", 10000), "true");
    f.clock.now += 8000ms;  // 16 s after the first acquire, 8 s after the renewal
    EXPECT_EQ(f.acquire("b"), "false");
    // The renewal made at 8 s ends at 18 s, which is reached now.
    f.clock.now += 2000ms;
    EXPECT_EQ(f.acquire("b"), "true");
}

TEST(RefreshLeaseAuthority, ReleaseByAnotherOwnerLeavesTheLease)
{
    LeaseFixture f;
    EXPECT_EQ(f.acquire("a"), "true");
    f.release("b");
    EXPECT_EQ(f.acquire("b"), "false");
    f.release("a");
    EXPECT_EQ(f.acquire("b"), "true");
}

TEST(RefreshLeaseAuthority, OwnersAreComparedByteForByte)
{
    LeaseFixture f;
    EXPECT_EQ(f.acquire("owner"), "true");
    // The leading blank makes this another owner; had it been trimmed, the lease would be gone and
    // "Owner" would get it below.
    f.release(" owner");
    EXPECT_EQ(f.acquire("Owner"), "false");
}

TEST(RefreshLeaseAuthority, ExpiredLeaseIsStillRemovedByItsOwner)
{
    LeaseFixture f;
    EXPECT_EQ(f.acquire("a", 1000), "true");
    f.clock.now += 5000ms;
    f.release("a");
    EXPECT_EQ(f.acquire("b"), "true");
}

TEST(RefreshLeaseAuthority, ReleasingWithoutALeaseAnswersNothingAndChecksTheOrganization)
{
    LeaseFixture f;
    EXPECT_TRUE(f.leases.release(kOrg, "a").ok());
    const auto refused = f.leases.release("UPPER.example", "a");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, "invalid organization id");
}

TEST(RefreshLeaseAuthority, OrganizationsHaveTheirOwnLeases)
{
    LeaseFixture f;
    EXPECT_EQ(outcome(f.leases.tryAcquire("a.example", "a", 10000)), "true");
    EXPECT_EQ(outcome(f.leases.tryAcquire("b.example", "b", 10000)), "true");
    EXPECT_EQ(outcome(f.leases.tryAcquire("a.example", "b", 10000)), "false");
}

TEST(RefreshLeaseAuthority, ConcurrentOwnersGetExactlyOneGrant)
{
    RefreshLeaseAuthority leases;
    constexpr int kThreads = 8;
    // Each thread writes only its own element, so no lock is needed; the joins below make the
    // counts visible to this thread.
    std::vector<int> granted(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            // The 120000 ms lease is meant to outlast the loops, so the first owner granted keeps
            // it: its 100 calls all succeed and the other seven threads count 0.
            for (int j = 0; j < 100; ++j)
                granted[i] += leases.tryAcquire(kOrg, "owner-" + std::to_string(i), 120000).value() ? 1 : 0;
        });
    for (auto& thread : threads)
        thread.join();
    int winners = 0;
    for (int count : granted) {
        if (count > 0) {
            ++winners;
            EXPECT_EQ(count, 100) << "the holder renews every time";
        }
    }
    EXPECT_EQ(winners, 1);
}

}  // namespace
