/*
 * Covers the ways waitUnlessQuitting ends: the future is ready, the bound passes, or a quit is
 * announced.
 */
#include "common/quit_signal.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

TEST(WaitUnlessQuitting, AnswersReadyForAnAnswerThatCame)
{
    std::promise<int> answer;
    answer.set_value(7);
    const auto future = answer.get_future();
    EXPECT_TRUE(braxo::waitUnlessQuitting(future, std::chrono::milliseconds(0)));
}

TEST(WaitUnlessQuitting, GivesUpAtItsBound)
{
    // Must outlive the wait: destroying an unfulfilled promise makes its future ready with a
    // broken_promise error.
    std::promise<int> never;
    const auto future = never.get_future();
    EXPECT_FALSE(braxo::waitUnlessQuitting(future, std::chrono::milliseconds(200)));
}

TEST(WaitUnlessQuitting, GivesUpOnceTheApplicationQuitsLongBeforeItsBound)
{
    std::promise<int> never;
    const auto future = never.get_future();
    std::promise<void> waiting;
    auto waiter = std::async(std::launch::async, [&] {
        waiting.set_value();
        return braxo::waitUnlessQuitting(future, std::chrono::hours(1));
    });
    // The waiter signals just before it starts waiting, so the quit may land shortly before or
    // during the wait.
    waiting.get_future().wait();
    braxo::announceQuit();
    const bool ended = waiter.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Comes before the assertion, because a failing ASSERT_TRUE returns at once and would leave
    // the quit announced for later tests.
    braxo::forgetQuitForTests();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(waiter.get());
}

}  // namespace
