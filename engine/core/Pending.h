#pragma once

#include "engine/core/Awaitables.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

// One value that another thread delivers later (a backend answer, a reply). A task awaits it and
// resumes on the main thread, in the task phase of the frame after delivery; a task whose owner is
// destroyed meanwhile never resumes.
//
//   Pending<Answer> Ask(Service& service) {
//       return Pending<Answer>::Start([&](Pending<Answer>::Deliver deliver) { service.Ask(deliver); });
//   }
//   ...
//   Answer answer = co_await Ask(service);
template <typename T>
class [[nodiscard]] Pending {
    struct State {
        std::atomic<bool> claimed{false};
        std::atomic<bool> done{false};
        std::optional<T> value;
    };

public:
    // Callable from any thread; the first call delivers, later ones are ignored.
    using Deliver = std::function<void(T)>;

    // Calls `start` at once with the function that delivers the value.
    template <typename StartFunction>
    static Pending Start(StartFunction&& start) {
        Pending pending;
        start(Deliver([state = pending.m_state](T value) {
            if (state->claimed.exchange(true)) return;
            state->value = std::move(value);
            state->done.store(true, std::memory_order_release);
        }));
        return pending;
    }

    bool IsDone() const { return m_state->done.load(std::memory_order_acquire); }

    bool await_ready() const noexcept { return IsDone(); }
    void await_suspend(Task::Handle awaiting) const {
        detail::SuspendFor(awaiting, TaskWait::Until, 0, [state = m_state] { return state->done.load(std::memory_order_acquire); });
    }
    T await_resume() { return std::move(*m_state->value); }

private:
    Pending() : m_state(std::make_shared<State>()) {}
    std::shared_ptr<State> m_state;
};

} // namespace engine
