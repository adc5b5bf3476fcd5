#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace braxo {

// A fixed set of worker threads taking tasks in submission order. Used for the host's
// asynchronous command pool, its transfer pool (downloads) and its blocking pool (keychain and
// file work). Thread-safe. The destructor refuses new tasks, finishes or drops the queued ones
// (as chosen at construction), then joins the workers once their running tasks end.
class TaskPool final {
public:
    enum class QueuedAtShutdown {
        Finish,  // work that must not be lost (writes to the keychain and profile file)
        Drop,    // work for pages that are going away (network, prompts): never started
    };

    TaskPool(std::string name, std::size_t threads, QueuedAtShutdown queued = QueuedAtShutdown::Finish);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Queues `task`. Returns false (and drops the task) once the pool is shutting down.
    bool submit(std::function<void()> task);

    // Blocks until every task submitted so far has finished.
    void waitIdle();

    [[nodiscard]] const std::string& name() const { return m_name; }

private:
    void work();

    std::string m_name;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    std::size_t m_running = 0;
    bool m_stopping = false;
    QueuedAtShutdown m_queuedAtShutdown;
    std::vector<std::thread> m_workers;
};

}  // namespace braxo
