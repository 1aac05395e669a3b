#include "engine/physics/PhysicsSystem.h"

#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

void PhysicsSystem::OnFixedStep(float dt) {
    SceneManager* scenes = SceneManager::Instance();
    if (!scenes) return;
    for (Scene* scene : scenes->LoadedScenes()) {
        if (!scene->IsLoaded()) continue;  // unloaded by a contact call of an earlier world
        if (PhysicsWorld2D* world = scene->FindService<PhysicsWorld2D>()) world->Step(dt);
    }
}

} // namespace engine
