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
// asynchronous command pool and for its blocking pool (keychain and file work).
// Thread-safe; the destructor finishes the queued tasks, then joins the workers.
class TaskPool final {
public:
    TaskPool(std::string name, std::size_t threads);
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
    std::vector<std::thread> m_workers;
};

}  // namespace braxo
