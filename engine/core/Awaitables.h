#pragma once

#include "engine/core/Task.h"
#include "engine/core/TaskState.h"

#include <functional>
#include <memory>

namespace engine {

namespace detail {
// Records what the awaiting task waits for; the scheduler resumes it when that is ready.
void SuspendFor(Task::Handle awaiting, TaskWait wait, double seconds, std::function<bool()> readyWhen);
} // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::SuspendFor(h, TaskWait::NextFrame, 0, {}); }
    void await_resume() const noexcept {}
};

struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::SuspendFor(h, TaskWait::NextFixedStep, 0, {}); }
    void await_resume() const noexcept {}
};

// Seconds of scaled game time: a time scale of 0 holds it.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::SuspendFor(h, TaskWait::ScaledTime, seconds, {}); }
    void await_resume() const noexcept {}
};

// Seconds of real time, whatever the time scale.
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::SuspendFor(h, TaskWait::RealTime, seconds, {}); }
    void await_resume() const noexcept {}
};

// Goes on at once when the predicate already holds, otherwise checks it once a frame.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Task::Handle h) const { detail::SuspendFor(h, TaskWait::Until, 0, predicate); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return !predicate(); }
    void await_suspend(Task::Handle h) const {
        auto p = predicate;
        detail::SuspendFor(h, TaskWait::Until, 0, [p] { return !p(); });
    }
    void await_resume() const noexcept {}
};

// Waits for an asynchronous operation: anything with `bool IsDone() const`, held by shared_ptr.
template <typename Operation>
WaitUntil WaitDone(std::shared_ptr<Operation> operation) {
    return WaitUntil([operation] { return operation->IsDone(); });
}

} // namespace engine
