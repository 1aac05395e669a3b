/*
 * Walks from the main manager down to the game tables and the player record, testing every link on
 * the way, so a caller gets a pointer or null.
 */
#include "game/skydrift/RootManager.h"

#include "game/app/MainManager.h"
#include "game/data/Ctrl_UserData.h"

namespace Skydrift {

// Variables is not part of this test, so it can be null even when this returns true.
bool RootManager::Exists() { return Tables() && Episode1(); }

const ConfigEpisode1Info* RootManager::Tables() {
    MainManager* main = MainManager::instance();
    if (!main || !main->GameData || !main->GameData->Config_Episode1) return nullptr;
    // Points into the game data itself; the caller borrows it and must not delete it.
    return &*main->GameData->Config_Episode1;
}

const VariablesInfo* RootManager::Variables() {
    MainManager* main = MainManager::instance();
    if (!main || !main->GameData || !main->GameData->Config_Common || !main->GameData->Config_Common->Variables) return nullptr;
    return &*main->GameData->Config_Common->Variables;
}

user_Episode1* RootManager::Episode1() {
    Ctrl_UserData* user = UserData();
    if (!user || !user->Data || !user->Data->Episode1) return nullptr;
    return &*user->Data->Episode1;
}

Ctrl_UserData* RootManager::UserData() {
    MainManager* main = MainManager::instance();
    return main ? main->User.Get() : nullptr;
}

} // namespace Skydrift
