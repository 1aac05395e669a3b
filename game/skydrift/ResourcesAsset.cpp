/*
 * Reaches the stage screen lists through the game manager and exposes them as named fields.
 */
#include "game/skydrift/ResourcesAsset.h"

#include "game/skydrift/CGameManager.h"

#include "engine/core/FieldVisitor.h"

namespace Skydrift {

ResourcesAsset* ResourcesAsset::Instance() {
    CGameManager* game = CGameManager::Instance();
    // Null without a game manager or without a holder set on it.
    return game ? game->resourcesAsset.Get() : nullptr;
}

void ResourcesAsset::Fields(engine::FieldVisitor& v) {
    v.Field("stages", stages);
    v.Field("tutorialStages", tutorialStages);
}

} // namespace Skydrift
