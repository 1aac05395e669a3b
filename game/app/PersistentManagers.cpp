/*
 * Loads the managers' scene at once as persistent; false also when no scene manager exists.
 */
#include "game/app/PersistentManagers.h"

#include "engine/core/SceneManager.h"

namespace PersistentManagers {

bool Load() {
    auto* scenes = engine::SceneManager::Instance();
    return scenes && scenes->LoadSceneNow(kSceneKey, engine::LoadSceneMode::Persistent) != nullptr;
}

} // namespace PersistentManagers
