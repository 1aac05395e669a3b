/*
 * Reports the load on start and the end on a button press to the MapManager, if there is one.
 */
#include "game/story/TestMiniGameScene.h"

#include "game/story/MapManager.h"

#include "engine/core/Log.h"

void TestMiniGameScene::Start() {
    if (MapManager* host = MapManager::Find()) host->MinigameLoadComplete();
}

void TestMiniGameScene::OnButton() {
    engine::Log::Info("print button");
    if (MapManager* host = MapManager::Find()) host->MinigameEnd();
}
