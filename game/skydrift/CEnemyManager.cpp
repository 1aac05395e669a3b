/*
 * Keeps one program-wide list of released bodies, whose entries can go null when a scene is left.
 * Add and Remove therefore also drop dead entries in passing. ClearAll destroys the list's live
 * bodies, then searches the scene for enemies and obstacles that were not in it.
 */
#include "game/skydrift/CEnemyManager.h"

#include "game/skydrift/CEnemyBase.h"
#include "game/skydrift/PhysicsLayers.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

namespace Skydrift {

CEnemyManager& CEnemyManager::Instance() {
    static CEnemyManager manager;
    return manager;
}

void CEnemyManager::Add(CObjectBase* obj) {
    // Bodies of a scene left mid-run are gone without a clear-up.
    std::erase_if(m_EnemyList, [](const engine::Ref<CObjectBase>& o) { return !o; });
    m_EnemyList.emplace_back(obj);
}

void CEnemyManager::Remove(CObjectBase* obj) {
    std::erase_if(m_EnemyList, [&](const engine::Ref<CObjectBase>& o) { return o.Get() == obj || !o; });
}

void CEnemyManager::ClearAll() {
    using engine::GameObject;
    for (auto& obj : m_EnemyList) {
        if (obj) GameObject::Destroy(obj->GetGameObject());
    }
    for (CEnemyBase* enemy : GameObject::FindObjectsOfType<CEnemyBase>(true)) GameObject::Destroy(enemy->GetGameObject());
    for (engine::Rigidbody2D* body : GameObject::FindObjectsOfType<engine::Rigidbody2D>(true)) {
        // The layer test spares rigid bodies on other layers, which must outlive the run.
        if (body->GetGameObject()->Layer() == PhysicsLayers::Obstacle) GameObject::Destroy(body->GetGameObject());
    }
    // Welded groups and swinging obstacles go here too.
    m_EnemyList.clear();
}

} // namespace Skydrift
