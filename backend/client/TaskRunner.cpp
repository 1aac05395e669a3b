/*
 * Runs posted jobs one at a time on a thread that sleeps while the queue is empty; the mutex
 * guards both the queue and the stop flag.
 */
#include "backend/client/TaskRunner.h"

namespace backend::client {

TaskRunner::TaskRunner() : m_thread([this] { Run(); }) {}

TaskRunner::~TaskRunner() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void TaskRunner::Post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void TaskRunner::Run() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Called with the mutex released, so a job can itself call Post without deadlocking.
        job();
    }
}

} // namespace backend::client
