/*
 * Collects callbacks under a mutex and runs them in posting order outside it, so a callback may
 * itself Post work for the next Drain.
 */
#include "engine/core/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(m_mutex);
        work.swap(m_pending);
    }
    for (auto& item : work) item();
}

} // namespace engine
