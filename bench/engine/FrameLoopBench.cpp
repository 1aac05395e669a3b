// The frame loop at game scale: 10,000 objects with one behaviour each and 1,000 live tasks that
// resume every frame. Prints the cost of one Update call and of one task resume.
#include "engine/core/Awaitables.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kObjects = 10'000;
constexpr int kTasks = 1'000;

// Where the Update and task phases of a frame begin and end.
struct Stamps {
    Clock::time_point updateBegin, updateEnd, tasksEnd;
};
Stamps g_stamps;

class Mover final : public engine::Behaviour {
public:
    float x = 0;
    void Update() override { x += 0.5f; }
};

// Behaviours run in the order they went live, so stamps placed first and last bracket the phase.
class FirstStamp final : public engine::Behaviour {
public:
    void Update() override { g_stamps.updateBegin = Clock::now(); }
    void LateUpdate() override { g_stamps.tasksEnd = Clock::now(); }
};
class LastStamp final : public engine::Behaviour {
public:
    void Update() override { g_stamps.updateEnd = Clock::now(); }
};

engine::Task Ticker(int& ticks) {
    for (;;) {
        co_await engine::NextFrame{};
        ++ticks;
    }
}

void BM_FrameLoop(benchmark::State& state) {
    engine::Engine engine(engine::Engine::Options{true, 1.f / 60.f});
    engine.Scenes().CreateScene("Bench");
    engine::GameObject::Create("first")->AddComponent<FirstStamp>();
    std::vector<Mover*> movers;
    movers.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i) movers.push_back(engine::GameObject::Create("o" + std::to_string(i))->AddComponent<Mover>());
    engine::GameObject::Create("last")->AddComponent<LastStamp>();
    int ticks = 0;
    for (int i = 0; i < kTasks; ++i) movers[static_cast<std::size_t>(i) * (kObjects / kTasks)]->StartTask(Ticker(ticks));
    engine.RunFrames(2);  // Start calls and first resumes out of the way

    double updateNs = 0, tasksNs = 0;
    for (auto _ : state) {
        engine.Frame();
        updateNs += std::chrono::duration<double, std::nano>(g_stamps.updateEnd - g_stamps.updateBegin).count();
        tasksNs += std::chrono::duration<double, std::nano>(g_stamps.tasksEnd - g_stamps.updateEnd).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ns_per_update"] = updateNs / (frames * kObjects);
    state.counters["ns_per_resume"] = tasksNs / (frames * kTasks);
    benchmark::DoNotOptimize(ticks);
    if (ticks < kTasks) state.SkipWithError("tasks did not run");
}
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

} // namespace
