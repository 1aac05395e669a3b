#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Task.h"
#include "engine/core/TaskScheduler.h"

// Runs a task to its end on the engine's frames; false when it has not ended within `maxFrames`.
inline bool RunTaskToEnd(engine::Engine& engine, engine::Task task, int maxFrames = 600) {
    bool done = false;
    engine::TaskScheduler::Instance()->Start([](engine::Task inner, bool& flag) -> engine::Task {
        co_await inner;
        flag = true;
    }(std::move(task), done));
    engine.RunUntil([&] { return done; }, maxFrames);
    return done;
}
