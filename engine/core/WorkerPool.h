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
    std::size_t Workers() const { return m_threads.size(); }

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<BackgroundJob>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace engine
