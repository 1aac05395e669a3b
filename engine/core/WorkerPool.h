#pragma once

#include "engine/core/BackgroundJob.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A few threads that run background jobs in the order they were given. Callers only hand jobs
// over and look at the jobs themselves; the pool's queue is its own business.
class WorkerPool {
public:
    explicit WorkerPool(std::size_t workers);
    // Jobs not yet begun are left for whoever finishes them.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The program's pool: one or two workers, so the main thread keeps a core to itself.
    static WorkerPool& Shared();

    void Submit(std::shared_ptr<BackgroundJob> job);
    // Drops the jobs not yet begun (whoever holds one may still finish it) and waits for those
    // running, so that no worker is busy while the program tears down what jobs use.
    void DropQueuedAndWait();
    std::size_t Workers() const { return m_threads.size(); }

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::size_t m_running = 0;
    std::deque<std::shared_ptr<BackgroundJob>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace engine
