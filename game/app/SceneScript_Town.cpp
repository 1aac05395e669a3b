#include "game/app/SceneScript_Town.h"

#include "game/app/Ctrl_Firebase.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/data/Ctrl_UserData.h"
#include "game/ui/GNB.h"

void SceneScript_Town::Start() {
    if (const auto& gnb = GNB::instance()) gnb->SetMode(UI::TOWN);
    const auto& main = MainManager::instance();
    if (!main) return;
    if (main->User && main->User->Data) {
        main->User->Data->lastJoind = Names::NAVI_LASTJOINED_TOWN;
        if (main->Firebase) main->Firebase->UpdateUserData();
    }
    // The town is shown once it starts; without this the loading cover would stay over it.
    if (main->Scene) main->Scene->OnFadeIn();
}

void SceneScript_Town::OnBtn_Episode() {
    const auto& main = MainManager::instance();
    if (main && main->Scene) main->Scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_HOME);
}
