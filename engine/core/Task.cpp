/*
 * Links nested coroutines into one chain that the scheduler sees as a single task. Every frame of
 * a chain shares the root's TaskState, whose `current` names the frame to resume next. Awaiting a
 * Task moves `current` down to the child, and the child's end moves it back up to the parent.
 */
#include "engine/core/Task.h"

#include "engine/core/Awaitables.h"
#include "engine/core/Log.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/TaskState.h"

namespace engine {

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& promise = h.promise();
    if (promise.continuation) {
        // `current` must point at the parent before control passes to it, or the next Resume would
        // resume the finished child.
        if (promise.state) promise.state->current = Task::Handle::from_address(promise.continuation.address());
        return promise.continuation;
    }
    if (promise.state) promise.state->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
    promise_type& child = m_handle.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->current = m_handle;
    return m_handle;
}

bool TaskHandle::IsRunning() const { return m_state && !m_state->done && !m_state->stopRequested; }

void TaskHandle::Stop() {
    if (m_state) m_state->stopRequested = true;
}

void TaskHandle::await_suspend(Task::Handle awaiting) const {
    // The predicate holds its own reference, so the state outlives the TaskHandle that was
    // awaited.
    auto state = m_state;
    detail::SuspendFor(awaiting, TaskWait::Until, 0, [state] { return state->done || state->stopRequested; });
}

namespace detail {
void SuspendFor(Task::Handle awaiting, TaskWait wait, double seconds, std::function<bool()> readyWhen) {
    TaskState* state = awaiting.promise().state;
    TaskScheduler* scheduler = TaskScheduler::Instance();
    // The state is null for a coroutine that was not begun through TaskScheduler::Start or awaited
    // by one that was.
    if (!state || !scheduler) {
        Log::Error("a task awaited outside the scheduler; it will not resume");
        return;
    }
    state->current = awaiting;
    scheduler->Suspend(*state, wait, seconds, std::move(readyWhen));
}
} // namespace detail

} // namespace engine
