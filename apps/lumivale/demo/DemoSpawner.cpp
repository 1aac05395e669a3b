/*
 * Spawns copies of a template at random places from an endless task, holding references to them so
 * that it can limit how many exist at once.
 */
#include "apps/lumivale/demo/DemoSpawner.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace lumivale {

using namespace engine;

void DemoSpawner::Fields(FieldVisitor& v) {
    v.Field("orb", orb);
    v.Field("interval", interval);
    v.Field("maxOrbs", maxOrbs);
    v.Field("area", area);
    v.Field("seed", seed);
}

void DemoSpawner::Start() {
    if (!orb) {
        Log::Warn("DemoSpawner on '{}' has no orb to spawn", Name());
        return;
    }
    // A fixed seed gives the same sequence of positions on each run.
    m_random.seed(seed);
    StartTask(SpawnForever());
}

Task DemoSpawner::SpawnForever() {
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    for (;;) {
        co_await WaitSeconds(interval);
        // Orbs can destroy themselves, which empties their references; dropping those first makes
        // the size a count of living orbs.
        std::erase_if(m_spawned, [](const Ref<GameObject>& spawned) { return !spawned; });
        if (static_cast<int>(m_spawned.size()) >= maxOrbs || !orb) continue;
        // The area is a half-size: {6, 3} covers 12 by 6 units around the spawner.
        Vec3 at{GetTransform()->Position().x + unit(m_random) * area.x, GetTransform()->Position().y + unit(m_random) * area.y};
        if (GameObject* made = Instantiate(orb.Get(), at, 0.f, GetTransform())) m_spawned.emplace_back(made);
        Log::Debug("DemoSpawner: {} orbs", m_spawned.size());
    }
}

} // namespace lumivale
