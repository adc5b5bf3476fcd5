/*
 * Plays a fixed list of commands against one host process and compares each reply with the JSON
 * expected for it. The steps run in order and share the host's leases, so an answer can depend on
 * the steps before it; moving or removing one can change later answers. The helpers build the
 * argument objects and the reply shapes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_state/tests/host_cli_process.h"

namespace {

using braxo::Json;
using braxo::testing_support::HostCliProcess;

struct Step {
    std::string window;
    std::string command;
    Json args;
    Json expected;
};

Json acquire(const std::string& organization, const std::string& owner, std::uint64_t ms)
{
    return Json{{"organizationId", organization}, {"ownerId", owner}, {"leaseMs", ms}};
}

Json release(const std::string& organization, const std::string& owner)
{
    return Json{{"organizationId", organization}, {"ownerId", owner}};
}

const Json kTrue = Json{{"ok", true}};
// A refused acquire is a successful call that answers false, not an error.
const Json kFalse = Json{{"ok", false}};
const Json kNull = Json{{"ok", nullptr}};

Json error(const std::string& message)
{
    return Json{{"error", message}};
}

TEST(HostCliRefreshLeases, AnswerEachWindowWithTheDocumentedResults)
{
    const std::string org = "alborz.example";
    // The first step is refused for its window although its organization and its leaseMs of 5 are
    // bad too. The owner of 129 bytes comes with 999 ms to show that the owner is checked before
    // the duration. Then "a" takes the lease, "b" is refused, and b's release succeeds without
    // freeing it, so "b" is refused again until "a" releases.
    const std::vector<Step> steps{
        {"braxo-toast", "try_acquire_refresh_lease", acquire("NOT VALID", "a", 5), error("refresh lease access denied for this window")},
        {"braxo-call-pip", "release_refresh_lease", release(org, "a"), error("refresh lease access denied for this window")},
        {"main", "try_acquire_refresh_lease", acquire("Alborz.example", "a", 10000), error("invalid organization id")},
        {"main", "try_acquire_refresh_lease", acquire(org, std::string(129, 'a'), 999), error("invalid refresh lease owner")},
        {"main", "try_acquire_refresh_lease", acquire(org, "a", 120001), error("invalid refresh lease duration")},
        {"main", "try_acquire_refresh_lease", acquire(org, "a", 10000), kTrue},
        {"notification-service", "try_acquire_refresh_lease", acquire(org, "b", 10000), kFalse},
        {"notification-service", "release_refresh_lease", release(org, "b"), kNull},
        {"notification-service", "try_acquire_refresh_lease", acquire(org, "b", 10000), kFalse},
        {"main", "try_acquire_refresh_lease", acquire(org, "a", 1000), kTrue},
        {"main", "release_refresh_lease", release(org, "a"), kNull},
        {"notification-service", "try_acquire_refresh_lease", acquire(org, "b", 120000), kTrue},
        {"main", "release_refresh_lease", release("nobody.example", "a"), kNull},
        {"main", "release_refresh_lease", release("-x", "a"), error("invalid organization id")},
        {"main", "try_acquire_refresh_lease", Json{{"organizationId", org}, {"ownerId", "a"}, {"leaseMs", -1}},
            error("invalid arguments for command try_acquire_refresh_lease: key leaseMs must be an unsigned integer")},
    };
    HostCliProcess host({"--lock-state", "unknown"});
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& step = steps[i];
        // The step index names the failing row, as the loop goes on after a mismatch.
        EXPECT_EQ(host.call(step.window, step.command, step.args).line, step.expected) << "step " << i;
    }
    EXPECT_EQ(host.finish(), 0);
}

}  // namespace
