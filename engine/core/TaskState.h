#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <functional>

namespace engine {

class Component;

// What a suspended task waits for.
enum class TaskWait { None, NextFrame, NextFixedStep, ScaledTime, RealTime, Until };

// The scheduler's record of one started task and the innermost coroutine to resume.
struct TaskState {
    Task::Handle root;
    Task::Handle current;
    Ref<Component> owner;
    bool hasOwner = false;
    std::uint32_t ownerEpoch = 0;

    TaskWait wait = TaskWait::None;
    std::uint64_t waitStamp = 0;         // frame or fixed step at which the wait began
    double wakeAt = 0;                   // for time waits
    std::function<bool()> readyWhen;     // for Until waits
    bool done = false;
    bool stopRequested = false;

    ~TaskState() {
        if (root) root.destroy();
    }
};

} // namespace engine
