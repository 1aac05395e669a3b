#pragma once

#include "engine/core/Awaitables.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {

// Values that other threads send one after another (a database listener, account changes). A task
// takes them in order on the main thread:
//   while (true) {
//       auto value = co_await changes.Next();
//       Apply(value);
//   }
// Copies of a channel share its queue. A task whose owner is destroyed never resumes; values sent
// after that wait unread until the last copy goes.
template <typename T>
class Channel {
    struct State {
        std::mutex mutex;
        std::deque<T> values;
        std::atomic<std::size_t> count{0};
    };

public:
    Channel() : m_state(std::make_shared<State>()) {}

    // From any thread.
    void Send(T value) const {
        std::lock_guard lock(m_state->mutex);
        m_state->values.push_back(std::move(value));
        m_state->count.fetch_add(1, std::memory_order_release);
    }

    class NextValue {
    public:
        explicit NextValue(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        bool await_ready() const noexcept { return HasValue(*m_state); }
        void await_suspend(Task::Handle awaiting) const {
            detail::SuspendFor(awaiting, TaskWait::Until, 0, [state = m_state] { return HasValue(*state); });
        }
        T await_resume() {
            std::lock_guard lock(m_state->mutex);
            T value = std::move(m_state->values.front());
            m_state->values.pop_front();
            m_state->count.fetch_sub(1, std::memory_order_relaxed);
            return value;
        }

    private:
        std::shared_ptr<State> m_state;
    };

    // Awaitable: the oldest value not yet taken.
    NextValue Next() const { return NextValue(m_state); }

private:
    static bool HasValue(const State& state) { return state.count.load(std::memory_order_acquire) > 0; }
    std::shared_ptr<State> m_state;
};

} // namespace engine
