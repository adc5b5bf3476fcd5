/*
 * Runs queued tasks on a fixed set of threads. One mutex guards the queue, the running count and
 * the stop flag; m_wake tells workers about tasks or shutdown, and m_idle tells waitIdle that
 * nothing is queued or running.
 */
#include "common/task_pool.h"

namespace braxo {

TaskPool::TaskPool(std::string name, std::size_t threads, QueuedAtShutdown queued)
    : m_name(std::move(name))
    , m_queuedAtShutdown(queued)
{
    // Without a worker, queued tasks would never run and waitIdle could block forever.
    if (threads == 0)
        threads = 1;
    m_workers.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i)
        m_workers.emplace_back([this] { work(); });
}

TaskPool::~TaskPool()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        if (m_queuedAtShutdown == QueuedAtShutdown::Drop)
            dropped.swap(m_tasks);
    }
    dropped.clear();  // outside the lock: a task's captures may take time to let go
    // All sleeping workers must wake to see m_stopping, or join would wait forever.
    m_wake.notify_all();
    for (auto& worker : m_workers)
        worker.join();
}

bool TaskPool::submit(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
}

void TaskPool::waitIdle()
{
    std::unique_lock lock(m_mutex);
    // Must not be called from one of the pool's own tasks, as that task counts as running.
    m_idle.wait(lock, [this] { return m_tasks.empty() && m_running == 0; });
}

void TaskPool::work()
{
    while (true) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Stopping alone does not end a worker: tasks left in the queue are run first, which
            // is how Finish keeps its promise.
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            // Counted under the same lock as the removal, so waitIdle cannot see an empty queue
            // while this task is unaccounted for.
            ++m_running;
        }
        // Tasks report their own failures; one that throws must not take the worker down.
        try {
            task();
        } catch (...) {
        }
        {
            std::lock_guard lock(m_mutex);
            --m_running;
            if (m_tasks.empty() && m_running == 0)
                m_idle.notify_all();
        }
    }
}

}  // namespace braxo
