#pragma once

#include "engine/core/Task.h"
#include "engine/core/TaskState.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Component;

// Runs started tasks: frame waits after Update, physics-step waits after FixedUpdate.
class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();
    static TaskScheduler* Instance();

    // Runs the task at once up to its first wait. With an owner, it ends when the owner's object
    // is destroyed or deactivated (and does not start on an inactive object).
    TaskHandle Start(Task task, Component* owner = nullptr);

    void ResumeFrameTasks();
    void ResumeFixedStepTasks();
    void StopAll();
    std::size_t RunningCount() const;

    // Called by awaitables from inside a resumed task.
    void Suspend(TaskState& state, TaskWait wait, double seconds, std::function<bool()> readyWhen);

private:
    bool IsReady(const TaskState& state, bool fixedPhase) const;
    bool OwnerGone(const TaskState& state) const;
    void Resume(TaskState& state);
    void Compact();

    std::vector<std::shared_ptr<TaskState>> m_tasks;
    bool m_compactNeeded = false;
};

} // namespace engine
