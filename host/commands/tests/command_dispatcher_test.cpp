/*
 * Checks the order of the dispatcher's checks and when its answers arrive. Most tests use the
 * fixture with no services, which is enough because they look at whether and when an answer comes,
 * not at a command's real work. The last test builds a dispatcher by hand, since it needs control
 * over the size and load of each pool.
 */
#include <gtest/gtest.h>

#include <string>

#include "commands/tests/dispatch_test_support.h"

namespace {

using braxo::Json;
using braxo::testing_support::DispatchFixture;

// Differs from a real command only in the capital S, so lookup must be case-sensitive and the
// answer must repeat the name as it was sent.
TEST(CommandDispatcher, UnknownCommandIsNamedInTheAnswer)
{
    DispatchFixture fixture;
    const auto answer = fixture.call("main", "read_desktop_State", Json::object());
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, "unknown command read_desktop_State");
}

TEST(CommandDispatcher, MalformedArgumentsAreAnsweredBeforeTheCallerCheck)
{
    DispatchFixture fixture;
    // The toast would be refused, but the missing key is reported first.
    const auto answer = fixture.call("braxo-toast", "release_refresh_lease", {{"organizationId", "a.b"}});
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, "invalid arguments for command release_refresh_lease: missing required key ownerId");
}

// No lock or wait is needed: an inline command calls the responder during dispatch, so the flag is
// already set when it returns.
TEST(CommandDispatcher, InlineCommandAnswersBeforeDispatchReturns)
{
    DispatchFixture fixture;
    bool answered = false;
    fixture.dispatcher.dispatch("main", "list_notification_profiles", Json::object(), [&](braxo::Result<Json>) { answered = true; });
    EXPECT_TRUE(answered);
}

TEST(CommandDispatcher, AsyncCommandsAnswerEachCallOnce)
{
    DispatchFixture fixture;
    std::mutex mutex;
    std::condition_variable cv;
    int answers = 0;
    for (int i = 0; i < 2; ++i) {
        fixture.dispatcher.dispatch("main", "save_download", {{"url", "https://x.invalid/a"}, {"fileName", "a"}},
            [&](braxo::Result<Json>) {
                // Answers come from pool threads, so the counter is guarded. The wait below tests
                // the count before sleeping, so answers that arrive early are not missed.
                std::lock_guard lock(mutex);
                ++answers;
                cv.notify_all();
            });
    }
    std::unique_lock lock(mutex);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return answers == 2; }));
}

// Called from notification-service because that label passes the caller check; another window
// would get the access refusal instead.
TEST(CommandDispatcher, CommandWithoutItsFacilityAnswersNotAvailable)
{
    DispatchFixture fixture;  // no services at all
    const auto answer = fixture.call("notification-service", "read_desktop_state", Json::object());
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, "read_desktop_state is not available in this build");
}

}  // namespace

namespace {

// Downloads run on a pool of their own: with every transfer worker busy, permission requests and
// update checks are still answered.
TEST(CommandDispatcher, BusyDownloadsDoNotHoldUpPermissionRequestsOrUpdateChecks)
{
    // One worker per pool, so a single blocked task is enough to occupy the transfer pool
    // completely.
    auto asyncPool = std::make_shared<braxo::TaskPool>("async", 1);
    auto transferPool = std::make_shared<braxo::TaskPool>("transfer", 1);
    auto shell = std::make_shared<braxo::testing_support::RecordingShell>();
    braxo::CommandDispatcher dispatcher({}, asyncPool, std::make_shared<braxo::TaskPool>("blocking", 1), shell, transferPool);

    std::promise<void> gate;
    // Must be submitted before the download, so that it takes the only transfer worker and the
    // download has to queue behind it. share() makes the captured future copyable.
    transferPool->submit([open = gate.get_future().share()] { open.wait(); });  // a download that takes its time

    std::promise<braxo::Result<Json>> download;
    dispatcher.dispatch("main", "save_download", {{"url", "https://a.example/f"}, {"fileName", "f.pdf"}},
        [&](braxo::Result<Json> answer) { download.set_value(std::move(answer)); });
    for (const char* command : {"request_os_media_access", "request_os_screen_share_access", "check_desktop_update"}) {
        std::promise<braxo::Result<Json>> answer;
        dispatcher.dispatch("main", command, Json::object(), [&](braxo::Result<Json> result) { answer.set_value(std::move(result)); });
        EXPECT_EQ(answer.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready) << command;
    }
    auto downloaded = download.get_future();
    // A zero wait only polls. It also proves that the download really went to the transfer pool;
    // on the idle async pool it could have been answered already.
    EXPECT_NE(downloaded.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "queued behind the busy transfer";
    gate.set_value();
    EXPECT_EQ(downloaded.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
