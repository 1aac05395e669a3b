// What content wiring costs: one action call (a button's click into a registered method with an int)
// and one named message to an object with a few components, and one upwards past two parents.
#include "engine/core/ActionList.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <benchmark/benchmark.h>

namespace {

// Counter is the receiving end of both routes: Add is reached through the bound action, Hit
// through the two message benches. Both write to total, which each bench reads after its loop so
// the work has a visible result.
class Counter final : public engine::Behaviour {
public:
    int total = 0;
    void Add(int n) { total += n; }
    // The cast drops the fraction, so the 2.f sent by the message benches adds exactly 2.
    void Hit(float damage) { total += static_cast<int>(damage); }
};
// It has no Hit method and sits on both sides of Counter, so a message to the object also meets
// components that have nothing to call.
class Bystander final : public engine::Behaviour {
public:
    void Idle() {}
};

struct Scene {
    engine::Engine engine{engine::Engine::Options{true, 1.f / 60.f}};
    engine::GameObject* object = nullptr;
    engine::GameObject* grandchild = nullptr;
    Counter* counter = nullptr;

    Scene() {
        // Registration comes before the action is bound, because ActionList::Add finds the
        // component and method by these strings.
        auto& registry = engine::ComponentRegistry::Instance();
        registry.Register<Counter>("BenchCounter").Method("Add", &Counter::Add).Method("Hit", &Counter::Hit);
        registry.Register<Bystander>("BenchBystander").Method("Idle", &Bystander::Idle);
        engine.Scenes().CreateScene("Bench");
        object = engine::GameObject::Create("Target");
        object->AddComponent<Bystander>();
        counter = object->AddComponent<Counter>();
        object->AddComponent<Bystander>();
        engine::GameObject* child = engine::GameObject::Create("Child");
        // The chain is grandchild, child, object. Only object carries a Counter, so an upward
        // message has to climb two levels to reach Hit.
        child->GetTransform()->SetParent(object->GetTransform());
        grandchild = engine::GameObject::Create("Grandchild");
        grandchild->GetTransform()->SetParent(child->GetTransform());
    }
};

void BM_ActionCall(benchmark::State& state) {
    Scene scene;
    engine::ActionList actions;
    // An empty result means the call was bound. Binding happens once, outside the loop, so only
    // Invoke is timed.
    if (!actions.Add(scene.object, "BenchCounter", "Add", 1).empty()) state.SkipWithError("the call did not bind");
    for (auto _ : state) actions.Invoke();
    benchmark::DoNotOptimize(scene.counter->total);
}
BENCHMARK(BM_ActionCall);

void BM_MessageSend(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.object->SendMessage("Hit", 2.f);
    benchmark::DoNotOptimize(scene.counter->total);
}
BENCHMARK(BM_MessageSend);

void BM_MessageUpwards(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) scene.grandchild->SendMessageUpwards("Hit", 2.f);
    benchmark::DoNotOptimize(scene.counter->total);
}
BENCHMARK(BM_MessageUpwards);

} // namespace
