/*
 * Advances the clock and runs the game frame by frame, calling systems, behaviours and tasks in a
 * fixed order. A behaviour comes in through AddLive and QueueStart, gets its Start from
 * RunPendingStarts, and from then on ForEachLive calls its hooks. Removing one only leaves a null
 * hole in m_live, and destruction is queued, so neither disturbs a loop under way. ProcessDestroys
 * and CompactLive clean up at set points of the frame.
 */
#include "engine/core/Engine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerPool.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {
Engine* g_instance = nullptr;
}

Engine::Engine(Options options) : m_options(options) {
    // A throw here means the destructor never runs for this object, so the first engine stays
    // registered.
    if (g_instance) throw std::logic_error("only one Engine may exist at a time");
    g_instance = this;
    Time::Reset();
    m_startWall = m_lastWall = std::chrono::steady_clock::now();
}

Engine::~Engine() {
    // Let every object see OnDisable/OnDestroy while the modules still exist.
    m_scenes.DestroyEverything();
    ProcessDestroys();
    m_scenes.ReleaseUnloadedScenes();
    m_tasks.StopAll();
    m_systems.clear();
    // Work begun for this engine's scenes ends with it, before the program tears down what it uses.
    WorkerPool::Shared().DropQueuedAndWait();
    g_instance = nullptr;
}

Engine* Engine::Instance() { return g_instance; }

void Engine::AdvanceClock() {
    double realDelta;
    if (m_options.virtualClock) {
        realDelta = m_options.virtualFrameSeconds;
        Time::s_realtime += realDelta;
    } else {
        auto now = std::chrono::steady_clock::now();
        realDelta = std::chrono::duration<double>(now - m_lastWall).count();
        m_lastWall = now;
        // Measured afresh from the start rather than summed, so rounding errors do not pile up.
        Time::s_realtime = std::chrono::duration<double>(now - m_startWall).count();
    }
    Time::s_unscaledDeltaTime = static_cast<float>(realDelta);
    Time::s_unscaledTime += realDelta;
    // The cap applies before the scale: with a maximum of 0.1 and a scale of 2, a frame of 0.5 s
    // gives 0.2 s of game time, while unscaled time moves on by the full 0.5.
    Time::s_deltaTime = std::min(static_cast<float>(realDelta), Time::s_maximumDeltaTime) * Time::s_timeScale;
    Time::s_time += Time::s_deltaTime;
}

// Systems are visited by index: a hook may add a system (modules add theirs on first use).
void Engine::Frame() {
    ++Time::s_frameCount;
    AdvanceClock();
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnFrameBegin();
    m_mainThread.Drain();
    RunPendingStarts();
    RunFixedSteps();
    // Behaviours queued during the fixed steps get their Start before this frame's Update, which
    // skips those not started.
    RunPendingStarts();
    ForEachLive(&Behaviour::Update);
    m_tasks.ResumeFrameTasks();
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnAnimate();
    ForEachLive(&Behaviour::LateUpdate);
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnAfterLateUpdate();
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnLayout();
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnRender();
    ProcessDestroys();
    m_scenes.ReleaseUnloadedScenes();
    m_scenes.ProcessPendingLoads([this] {
        ProcessDestroys();
        m_scenes.ReleaseUnloadedScenes();
    });
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnFrameEnd();
    // ProcessDestroys has compacted already; this pass closes holes left since then, for example
    // by OnFrameEnd.
    CompactLive();
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// The predicate is tested before each frame and once more after the last, so a `maxFrames` of 0
// tests it without running a frame.
bool Engine::RunUntil(const std::function<bool()>& predicate, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        Frame();
    }
    return predicate();
}

void Engine::RunFixedSteps() {
    const double step = Time::s_fixedDeltaTime;
    // Fed with the scaled delta, so a time scale of 0 stops the fixed steps as well.
    m_fixedAccumulator += Time::s_deltaTime;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 waits for the next frame.
    // The small tolerance lets a sum that falls short only by rounding count as a full step. The
    // step must be above zero, or the loop would not end.
    while (m_fixedAccumulator + 1e-9 >= step) {
        m_fixedAccumulator -= step;
        Time::s_inFixedStep = true;
        ++Time::s_fixedStepCount;
        Time::s_fixedTime += step;
        ForEachLive(&Behaviour::FixedUpdate);
        m_tasks.ResumeFixedStepTasks();
        for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnFixedStep(static_cast<float>(step));
        Time::s_inFixedStep = false;
    }
}

void Engine::RunPendingStarts() {
    // A Start may queue more behaviours. They land in the emptied m_pendingStart and form the next
    // batch, so they start within this call but after the current batch, whatever their run order.
    while (!m_pendingStart.empty()) {
        std::vector<Ref<Behaviour>> batch;
        batch.swap(m_pendingStart);
        // Behaviours that are gone count as order 0, so the comparison works without reading them.
        // Equal orders keep the order they were queued in.
        auto order = [](const Ref<Behaviour>& b) { return b ? b->RunOrder() : 0; };
        auto lower = [&](const Ref<Behaviour>& a, const Ref<Behaviour>& b) { return order(a) < order(b); };
        if (!std::is_sorted(batch.begin(), batch.end(), lower)) std::stable_sort(batch.begin(), batch.end(), lower);
        for (auto& ref : batch) {
            Behaviour* behaviour = ref.Get();
            if (!behaviour) continue;
            // Cleared before the check, so a behaviour skipped for not being live does not stay
            // marked as queued.
            behaviour->m_startQueued = false;
            if (!behaviour->m_live || behaviour->m_started) continue;
            behaviour->m_started = true;
            behaviour->Start();
        }
    }
}

void Engine::ForEachLive(void (Behaviour::*hook)()) {
    if (m_liveUnsorted && !m_iterating) SortLive();
    // A count rather than a flag, because a hook may lead to another pass; sorting and compaction
    // hold off until the outermost one ends.
    ++m_iterating;
    // Behaviours that go live during the loop wait for the next frame.
    const std::size_t count = m_live.size();
    // Goes by index because AddLive may grow the vector, and move its storage, during a hook.
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = m_live[i];
        if (behaviour && behaviour->m_started) (behaviour->*hook)();
    }
    --m_iterating;
}

void Engine::AddLive(Behaviour* behaviour) {
    const int order = behaviour->RunOrder();
    // After a last order of 5, adding 5 or 8 keeps the list sorted; adding 3 marks it unsorted and
    // leaves the last order at 5.
    if (m_live.empty() || order >= m_liveLastOrder) m_liveLastOrder = order;
    else m_liveUnsorted = true;
    behaviour->m_liveIndex = static_cast<std::uint32_t>(m_live.size());
    m_live.push_back(behaviour);
}

void Engine::SortLive() {
    // Holes have to go first, since the comparison reads every entry.
    std::erase(m_live, nullptr);
    m_liveHoles = 0;
    std::stable_sort(m_live.begin(), m_live.end(), [](const Behaviour* a, const Behaviour* b) { return a->RunOrder() < b->RunOrder(); });
    for (std::size_t i = 0; i < m_live.size(); ++i) m_live[i]->m_liveIndex = static_cast<std::uint32_t>(i);
    m_liveLastOrder = m_live.empty() ? 0 : m_live.back()->RunOrder();
    m_liveUnsorted = false;
}

void Engine::RemoveLive(Behaviour* behaviour) {
    std::size_t i = behaviour->m_liveIndex;
    // The slot must still hold this behaviour: one that is not in the list changes nothing, and a
    // second call finds null and does not count the hole twice.
    if (i < m_live.size() && m_live[i] == behaviour) {
        m_live[i] = nullptr;
        ++m_liveHoles;
    }
}

void Engine::CompactLive() {
    // Moving entries during a pass would make its index skip some of them.
    if (m_liveHoles == 0 || m_iterating) return;
    std::size_t out = 0;
    for (Behaviour* behaviour : m_live) {
        if (!behaviour) continue;
        behaviour->m_liveIndex = static_cast<std::uint32_t>(out);
        // Packs in place, keeping the order: [A, null, B] becomes [A, B], and B's index changes
        // from 2 to 1.
        m_live[out++] = behaviour;
    }
    m_live.resize(out);
    m_liveHoles = 0;
}

void Engine::QueueStart(Behaviour* behaviour) {
    behaviour->m_startQueued = true;
    m_pendingStart.emplace_back(behaviour);
}

void Engine::QueueDestroy(GameObject* object) { m_destroyObjects.push_back(object); }
void Engine::QueueDestroy(Component* component) { m_destroyComponents.push_back(component); }

void Engine::ProcessDestroys() {
    // Callbacks may destroy more; loop until both queues stay empty. Entries are life tokens
    // so that an object already freed with its parent is skipped.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        std::vector<std::shared_ptr<LifeToken>> components, objects;
        // Tokens for both queues are taken before anything is released, because releasing a
        // component or a parent may free objects that are still queued.
        for (Component* c : m_destroyComponents) components.push_back(c->Life());
        for (GameObject* o : m_destroyObjects) objects.push_back(o->Life());
        // Emptied before the releases, so that whatever their callbacks queue is kept for the next
        // round.
        m_destroyComponents.clear();
        m_destroyObjects.clear();
        std::vector<Component*> released;
        for (auto& token : components)
            if (auto* component = static_cast<Component*>(token->object)) released.push_back(component);
        // Components go in run order, and in the order they were queued where that is equal.
        std::stable_sort(released.begin(), released.end(),
                         [](const Component* a, const Component* b) { return a->RunOrder() < b->RunOrder(); });
        for (Component* component : released) component->GetGameObject()->ReleaseComponent(component);
        GameObject::ReleaseDestroyed(objects);
    }
    CompactLive();
}

void Engine::NotifySceneUnloading(Scene& scene) {
    for (std::size_t i = 0; i < m_systems.size(); ++i) m_systems[i]->OnSceneUnloading(scene);
}

} // namespace engine
