/*
 * Worker threads take jobs from one queue, whose mutex also guards the running count and the stop
 * flag. Submit wakes a sleeping worker through m_wake; workers signal m_idle after each job, which
 * lets DropQueuedAndWait see the count reach zero.
 */
#include "engine/core/WorkerPool.h"

#include <algorithm>

namespace engine {

WorkerPool::WorkerPool(std::size_t workers) {
    for (std::size_t i = 0; i < std::max<std::size_t>(workers, 1); ++i) m_threads.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (auto& thread : m_threads) thread.join();
}

WorkerPool& WorkerPool::Shared() {
    // An unknown core count is reported as 0 and still gives one worker; 8 gives two.
    static WorkerPool pool(std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 2));
    return pool;
}

void WorkerPool::Submit(std::shared_ptr<BackgroundJob> job) {
    if (!job) return;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void WorkerPool::DropQueuedAndWait() {
    std::unique_lock lock(m_mutex);
    m_queue.clear();
    m_idle.wait(lock, [this] { return m_running == 0; });
}

void WorkerPool::Run() {
    for (;;) {
        std::shared_ptr<BackgroundJob> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // Counted under the same lock as the pop, so a waiter never finds a taken job
            // uncounted.
            ++m_running;
        }
        job->TryRun();  // the main thread may have taken it meanwhile
        // Released before the count drops, so this reference is gone when the waiter returns.
        job.reset();
        {
            std::lock_guard lock(m_mutex);
            --m_running;
        }
        m_idle.notify_all();
    }
}

} // namespace engine
