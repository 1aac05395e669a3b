/*
 * Runs tasks in steps from two passes, one per frame and one per fixed step. Start runs a task up
 * to its first wait; Suspend records what it waits for, and a later pass resumes it once IsReady
 * agrees. Stopping only sets a flag, and the coroutine frames are destroyed in Compact, which the
 * passes call at their end.
 */
#include "engine/core/TaskScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
TaskScheduler* g_instance = nullptr;
// Lets a wait end when summed frame times fall just short: with wakeAt at 1.0, a clock of
// 0.9999995 counts as reached.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

TaskScheduler::TaskScheduler() { g_instance = this; }

TaskScheduler::~TaskScheduler() {
    // The frames are destroyed while Instance() still answers, since destructors of their locals
    // may ask for it.
    StopAll();
    Compact();
    if (g_instance == this) g_instance = nullptr;
}

TaskScheduler* TaskScheduler::Instance() { return g_instance; }

TaskHandle TaskScheduler::Start(Task task, Component* owner) {
    if (!task.Valid()) return {};
    if (owner && (owner->IsDestroyed() || !owner->GetGameObject()->ActiveInHierarchy())) {
        Log::Warn("a task of '{}' was not started: the object is inactive", owner->Name());
        return {};
    }
    auto state = std::make_shared<TaskState>();
    state->root = task.Release();
    state->current = state->root;
    // Must be set before the first Resume, because the awaitables find the task's state through
    // the promise. Resume runs the body at once, so a task that never waits has ended when Start
    // returns.
    state->root.promise().state = state.get();
    if (owner) {
        state->owner = owner;
        state->hasOwner = true;
        state->ownerEpoch = owner->TaskEpoch();
    }
    m_tasks.push_back(state);
    Resume(*state);
    return TaskHandle(state);
}

void TaskScheduler::Suspend(TaskState& state, TaskWait wait, double seconds, std::function<bool()> readyWhen) {
    state.wait = wait;
    // The comparison in IsReady is strict: a NextFrame wait made in frame 10 is not ready until
    // frame 11, even if a pass looks at it again in frame 10.
    state.waitStamp = wait == TaskWait::NextFixedStep ? Time::FixedStepCount() : Time::FrameCount();
    if (wait == TaskWait::ScaledTime) state.wakeAt = Time::TimeSinceStart() + seconds;
    else if (wait == TaskWait::RealTime) state.wakeAt = Time::RealtimeSinceStartup() + seconds;
    state.readyWhen = std::move(readyWhen);
}

bool TaskScheduler::OwnerGone(const TaskState& state) const {
    if (!state.hasOwner) return false;
    Component* owner = state.owner.Get();
    // An owner that still exists counts as gone once its epoch differs from the one noted at the
    // start.
    return !owner || owner->TaskEpoch() != state.ownerEpoch;
}

bool TaskScheduler::IsReady(const TaskState& state, bool fixedPhase) const {
    switch (state.wait) {
    case TaskWait::NextFixedStep: return fixedPhase && Time::FixedStepCount() > state.waitStamp;
    case TaskWait::NextFrame: return !fixedPhase && Time::FrameCount() > state.waitStamp;
    case TaskWait::ScaledTime: return !fixedPhase && Time::TimeSinceStart() + kTimeEpsilon >= state.wakeAt;
    case TaskWait::RealTime: return !fixedPhase && Time::RealtimeSinceStartup() + kTimeEpsilon >= state.wakeAt;
    case TaskWait::Until: return !fixedPhase && state.readyWhen && state.readyWhen();
    case TaskWait::None: return false;
    }
    return false;
}

void TaskScheduler::Resume(TaskState& state) {
    // The old wait is cleared before resuming, because the task may record its next one through
    // Suspend during the call; clearing afterwards would erase it.
    state.wait = TaskWait::None;
    state.readyWhen = nullptr;
    state.current.resume();
    if (state.root.done()) {
        state.done = true;
        // Only errors that leave the root arrive here. One from a sub-task is first rethrown in
        // its parent, which may catch it.
        if (state.root.promise().error) {
            try {
                std::rethrow_exception(state.root.promise().error);
            } catch (const std::exception& e) {
                Log::Error("a task ended with an error: {}", e.what());
            } catch (...) {
                Log::Error("a task ended with an unknown error");
            }
        }
    }
    if (state.done) m_compactNeeded = true;
}

void TaskScheduler::ResumeFrameTasks() {
    // The count is taken up front: tasks started during the pass have already run their first step
    // and wait for a later pass.
    const std::size_t count = m_tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        TaskState* state = m_tasks[i].get();
        if (state->done || state->stopRequested || OwnerGone(*state)) {
            state->stopRequested = true;
            m_compactNeeded = true;
            continue;
        }
        if (IsReady(*state, false)) {
            auto keep = m_tasks[i];  // the vector may grow while it runs
            Resume(*keep);
        }
    }
    Compact();
}

void TaskScheduler::ResumeFixedStepTasks() {
    const std::size_t count = m_tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        TaskState* state = m_tasks[i].get();
        // Tasks with other waits are left alone here, also when their owner is gone; the frame
        // pass handles those.
        if (state->wait != TaskWait::NextFixedStep || state->done || state->stopRequested) continue;
        if (OwnerGone(*state)) {
            state->stopRequested = true;
            m_compactNeeded = true;
            continue;
        }
        if (IsReady(*state, true)) {
            auto keep = m_tasks[i];
            Resume(*keep);
        }
    }
    Compact();
}

void TaskScheduler::StopAll() {
    for (auto& state : m_tasks) state->stopRequested = true;
    m_compactNeeded = true;
}

std::size_t TaskScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(m_tasks.begin(), m_tasks.end(),
                                                  [](const auto& s) { return !s->done && !s->stopRequested; }));
}

void TaskScheduler::Compact() {
    if (!m_compactNeeded) return;
    m_compactNeeded = false;
    std::vector<std::shared_ptr<TaskState>> ended;
    // Running tasks keep their start order, which is the order in which the passes resume them.
    auto keep = std::stable_partition(m_tasks.begin(), m_tasks.end(),
                                      [](const auto& s) { return !s->done && !s->stopRequested; });
    std::move(keep, m_tasks.end(), std::back_inserter(ended));
    m_tasks.erase(keep, m_tasks.end());
    for (auto& state : ended) {
        // Frames go now, not when the last TaskHandle lets go of the state; their locals' destructors
        // run outside the list, which they may change.
        if (state->root) {
            // Destroying the root also destroys sub-tasks it is awaiting, since their Task objects
            // live in the awaiting frames.
            state->root.destroy();
            state->root = {};
        }
        // Covers stopped tasks too, which did not reach their end.
        state->done = true;
    }
}

} // namespace engine
