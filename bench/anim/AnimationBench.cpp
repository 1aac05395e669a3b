// 1,000 objects, each with an animator playing a looping clip of position, scale, rotation and
// colour, headless at 1920×1080 (layout, no drawing): milliseconds per frame, and the share of it
// spent in the animation pass.

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Presentation.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

using namespace engine;

namespace {

constexpr int kObjects = 1000;

using Clock = std::chrono::steady_clock;

// Times the animation pass: added before and after the animation system, it brackets its hook.
class Stamp final : public EngineSystem {
public:
    explicit Stamp(Clock::time_point& at) : m_at(at) {}
    void OnAnimate() override { m_at = Clock::now(); }

private:
    // Refers to a local of the benchmark function, which reads it after each frame.
    Clock::time_point& m_at;
};

// The benchmark library may call this several times with different iteration counts, so the scene
// is built anew on each call; only the loop over `state` is timed.
void BM_ThousandAnimatedObjects(benchmark::State& state) {
    Log::SetLevel(Log::Level::Warn);
    Engine engine(Engine::Options{true, 1.f / 60.f});
    PresentationOptions presentation;
    std::string error;
    if (!InstallPresentation(engine, presentation, error)) {
        // SkipWithError only marks the run as failed, so the return is needed to leave.
        state.SkipWithError(error.c_str());
        return;
    }
    RegisterAnimComponents();
    Clock::time_point before, after;
    engine.AddSystem<Stamp>(before);
    engine.AddSystem<AnimationSystem>();
    engine.AddSystem<Stamp>(after);
    Scene* scene = engine.Scenes().CreateScene("Bench");

    // Position, scale and colour end on the values they start with, and the rotation makes one
    // full turn, so the loop restarts without a jump.
    auto clip = AnimationClip::Parse("Bench/Coin", nlohmann::json::parse(R"({"wrap": "Loop", "tracks": [
      {"property": "Transform.localPosition", "keys": [[0, [0, 0, 0], "easeInOutSine"], [0.5, [0, 0.4, 0], "easeInOutSine"], [1, [0, 0, 0]]]},
      {"property": "Transform.localScale", "keys": [[0, [1, 1, 1], "easeOutBack"], [0.3, [1.2, 1.2, 1]], [1, [1, 1, 1]]]},
      {"property": "Transform.localRotation", "keys": [[0, 0], [1, 360]]},
      {"property": "SpriteRenderer.color", "keys": [[0, "#ffffff"], [0.5, "#ffe9a0"], [1, "#ffffff"]]}]})"));
    AnimationLibrary::Instance().Add(clip);
    // The controller refers to its clip by name and the lambda looks that name up in the library,
    // which is why the clip is added first.
    auto controller = AnimatorController::Parse("Bench", nlohmann::json::parse(R"({"states": [{"name": "Spin", "clip": "Bench/Coin"}]})"),
                                                [](const std::string& name) { return AnimationLibrary::Instance().Clip(name); });

    GameObject* camera = GameObject::Create("Camera", scene);
    camera->GetTransform()->SetPosition({0, 0, -10});
    camera->AddComponent<Camera>()->orthographicSize = 5.4f;
    for (int i = 0; i < kObjects; ++i) {
        GameObject* holder = GameObject::Create("Coin" + std::to_string(i), scene);
        // Lays the objects out in 40 columns and 25 rows: the last one, i = 999, is in column 39
        // and row 24, at x = 8.55 and y = 4.6.
        holder->GetTransform()->SetPosition({-9.f + (i % 40) * 0.45f, -5.f + (i / 40) * 0.4f, 0});
        GameObject* coin = GameObject::Create("Visual", scene);
        // The clip drives the local position, so the grid place has to sit on a parent; on a
        // single object the animation would overwrite it.
        coin->GetTransform()->SetParent(holder->GetTransform(), false);
        coin->AddComponent<SpriteRenderer>()->SetSprite("icon/coin");
        auto* animator = coin->AddComponent<Animator>();
        // Ten speeds from 0.5 to 1.4 keep the animators from all running in phase; i = 7 gets 1.2.
        animator->speed = 0.5f + (i % 10) * 0.1f;
        animator->SetController(controller);
    }
    // Keeps the work of the first frames out of the measured loop.
    engine.RunFrames(2);

    double animationMs = 0;
    for (auto _ : state) {
        engine.Frame();
        // Both stamps were rewritten during this frame, so their difference belongs to it alone.
        animationMs += std::chrono::duration<double, std::milli>(after - before).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["animation_ms_per_frame"] = animationMs / frames;
    state.counters["players"] = static_cast<double>(AnimationSystem::Current()->Count());
    // With fewer players the time per frame would look better than it is, so such a run is
    // reported as an error.
    if (AnimationSystem::Current()->Count() != kObjects) state.SkipWithError("the animators did not all run");
    // The library is shared by the whole process, so the clip is removed before another call adds
    // it again.
    AnimationLibrary::Instance().Clear();
}
BENCHMARK(BM_ThousandAnimatedObjects)->Unit(benchmark::kMillisecond);

} // namespace
