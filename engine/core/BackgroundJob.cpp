/*
 * One atomic state decides which thread runs the work, so it runs once.
 */
#include "engine/core/BackgroundJob.h"

namespace engine {

bool BackgroundJob::TryRun() {
    int expected = kQueued;
    if (!m_state.compare_exchange_strong(expected, kRunning, std::memory_order_acq_rel)) return false;
    Work();
    // Must precede the notify: a waiter woken while the state is still kRunning would sleep on.
    m_state.store(kDone, std::memory_order_release);
    m_state.notify_all();
    return true;
}

void BackgroundJob::Finish() {
    if (TryRun()) return;
    for (int state = m_state.load(std::memory_order_acquire); state != kDone; state = m_state.load(std::memory_order_acquire))
        m_state.wait(state, std::memory_order_acquire);
}

} // namespace engine
