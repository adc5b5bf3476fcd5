#include "common/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

TEST(TaskPool, RunsEveryTaskEvenAfterOneThrows)
{
    std::atomic<int> done = 0;
    braxo::TaskPool pool("test", 2);
    pool.submit([] { throw std::runtime_error("boom"); });
    for (int i = 0; i < 50; ++i)
        pool.submit([&] { ++done; });
    pool.waitIdle();
    EXPECT_EQ(done.load(), 50);
}

TEST(TaskPool, DestructorFinishesQueuedTasks)
{
    std::atomic<int> done = 0;
    {
        braxo::TaskPool pool("test", 1);
        for (int i = 0; i < 20; ++i)
            pool.submit([&] { ++done; });
    }
    EXPECT_EQ(done.load(), 20);
}

// The one worker is held by a gate while the pool is destroyed on another thread, so the tasks
// behind it are still queued when shutdown starts.
int tasksRunAfterShutdownStarted(braxo::TaskPool::QueuedAtShutdown queued)
{
    std::atomic<int> done = 0;
    std::promise<void> gate;
    std::promise<void> gateReached;
    auto pool = std::make_unique<braxo::TaskPool>("test", 1, queued);
    pool->submit([&, open = gate.get_future().share()] {
        gateReached.set_value();
        open.wait();
    });
    for (int i = 0; i < 5; ++i)
        pool->submit([&] { ++done; });
    gateReached.get_future().wait();
    std::atomic<braxo::TaskPool*> stopping = pool.get();
    std::thread destroyer([&] { pool.reset(); });
    // Shutdown has begun once the pool refuses new work.
    while (stopping.load()->submit([&] { ++done; }))
        std::this_thread::yield();
    gate.set_value();
    destroyer.join();
    return done.load();
}

TEST(TaskPool, ADroppingPoolNeverStartsWhatWasQueuedWhenShutdownBegan)
{
    EXPECT_EQ(tasksRunAfterShutdownStarted(braxo::TaskPool::QueuedAtShutdown::Drop), 0);
}

TEST(TaskPool, AFinishingPoolRunsWhatWasQueuedButNothingSubmittedAfter)
{
    // The submissions that raced the shutdown and were accepted count too; at least the five.
    EXPECT_GE(tasksRunAfterShutdownStarted(braxo::TaskPool::QueuedAtShutdown::Finish), 5);
}
