#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TaskScheduler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class GameObject;

// The frame loop and the owner of scenes, tasks and modules. One engine exists at a time.
class Engine {
public:
    struct Options {
        // A virtual clock advances by `virtualFrameSeconds` each frame, so waits cost no wall time.
        bool virtualClock = true;
        float virtualFrameSeconds = 1.f / 60.f;
        // Scene and script loads wait for the pictures and sounds they prepare while frames go on.
        // Off, they finish them within the frame, so that what happens in which frame does not depend
        // on how fast the machine paints (headless runs on the virtual clock, tests).
        bool loadInBackground = false;
    };

    explicit Engine(Options options);
    Engine() : Engine(Options{}) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Instance();

    // One frame: input, fixed steps, Update, tasks, animation, LateUpdate, tweens, layout, render, deferred work.
    void Frame();
    void RunFrames(int count);
    // Runs frames until the predicate holds or `maxFrames` pass; says whether it held.
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames);

    SceneManager& Scenes() { return m_scenes; }
    TaskScheduler& Tasks() { return m_tasks; }
    MainThreadQueue& MainThread() { return m_mainThread; }
    const Options& GetOptions() const { return m_options; }
    void SetVirtualFrameSeconds(float seconds) { m_options.virtualFrameSeconds = seconds; }

    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        m_systems.push_back(std::move(system));
        return ref;
    }
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : m_systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Engine internals used by GameObject and Behaviour.
    void AddLive(Behaviour* behaviour);
    void RemoveLive(Behaviour* behaviour);
    void QueueStart(Behaviour* behaviour);
    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    void NotifySceneUnloading(Scene& scene);
    std::size_t LiveBehaviourCount() const { return m_live.size() - m_liveHoles; }

private:
    void AdvanceClock();
    void RunPendingStarts();
    void RunFixedSteps();
    void ForEachLive(void (Behaviour::*hook)());
    void ProcessDestroys();
    void CompactLive();
    void SortLive();

    Options m_options;
    SceneManager m_scenes;
    TaskScheduler m_tasks;
    MainThreadQueue m_mainThread;
    std::vector<std::unique_ptr<EngineSystem>> m_systems;

    // In run order (see ComponentRegistry.h): appends keep it so unless one comes with a lower order
    // than the last; then it is sorted again before the next pass.
    std::vector<Behaviour*> m_live;
    std::size_t m_liveHoles = 0;
    int m_liveLastOrder = 0;
    bool m_liveUnsorted = false;
    int m_iterating = 0;
    std::vector<Ref<Behaviour>> m_pendingStart;
    std::vector<GameObject*> m_destroyObjects;
    std::vector<Component*> m_destroyComponents;

    double m_fixedAccumulator = 0;
    std::chrono::steady_clock::time_point m_startWall;
    std::chrono::steady_clock::time_point m_lastWall;
};

} // namespace engine
