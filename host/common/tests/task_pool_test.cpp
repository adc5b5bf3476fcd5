#include "common/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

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
