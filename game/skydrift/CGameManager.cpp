/*
 * Sets up the flight scene and resets it for each run. Init fixes the tutorial flag and sets up
 * the scene's managers, Start begins the first run, and InitForNewGame is also what the result
 * screens call for later ones. A run first takes its items, then puts party, cameras and
 * background back, and the fade-in that it starts leads on to the flight.
 */
#include "game/skydrift/CGameManager.h"

#include "game/skydrift/CBirdMoveManager.h"
#include "game/skydrift/CCameraManager.h"
#include "game/skydrift/CDataManager.h"
#include "game/skydrift/CEnemyGroupManager.h"
#include "game/skydrift/CGamePipeLineManager.h"
#include "game/skydrift/CInGameSliderManager.h"
#include "game/skydrift/CMapObjManager.h"
#include "game/skydrift/CPartyManager.h"
#include "game/skydrift/CResultPopup.h"
#include "game/skydrift/CScoreManager.h"
#include "game/skydrift/CTouchManager.h"
#include "game/skydrift/PhysicsLayers.h"
#include "game/skydrift/ResourcesAsset.h"
#include "game/skydrift/RootManager.h"

#include "game/app/Ctrl_Scene.h"
#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/data/Ctrl_UserData.h"
#include "game/data/user_Episode1.h"
#include "game/ui/GNB.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>

namespace Skydrift {

void CGameManager::Init() {
    PhysicsLayers::ApplyCollisionMatrix();
    // The endless-mode manager is made here in endless mode.
    // A player whose record is still in the tutorial flies the tutorial.
    user_Episode1* record = RootManager::Exists() ? RootManager::Episode1() : nullptr;
    // The flag is static and outlives the scene, so it is set anew here, before the managers below
    // are set up.
    isTutorial = isTestingTutorial || (record && record->IsTutorial);
    if (CCameraManager* cameras = CCameraManager::Instance()) cameras->Init();
    if (CMapObjManager* map = CMapObjManager::Instance()) map->Init();
    if (CEnemyGroupManager* groups = CEnemyGroupManager::Instance()) groups->Init();
    if (CResultPopup* result = CResultPopup::Instance()) result->Init();
    if (dataManager) engine::Instantiate(dataManager);
}

void CGameManager::Start() {
    if (GNB* bar = GNB::instance()) bar->SetMode(UI::EPISODE1_GAME);
    InitForNewGame();
    // These tutorial changes are made once per scene, as a retry goes through InitForNewGame and
    // not through Start.
    if (!isTutorial) return;
    if (touchManager) touchManager->touchEnabled = false;
    for (engine::GameObject* button : {pombBtn.Get(), nextBtn.Get(), restartBtn.Get()}) {
        if (button) button->SetActive(false);
    }
    for (engine::RectTransform* button : {mainSuccessBtn.Get(), mainFailedBtn.Get()}) {
        // Just x is set to 0; the button keeps its own height.
        if (button) button->SetAnchoredPosition({0, button->anchoredPosition.y});
    }
}

// Undoes the ApplyCollisionMatrix of Init, so that the flight's layer rules end with its scene.
void CGameManager::OnDestroy() { PhysicsLayers::ResetCollisionMatrix(); }

void CGameManager::InitForNewGame() {
    if (MainManager* main = MainManager::instance(); main && main->Scene) main->Scene->OnFadeIn();
    // Runs ahead of the party's reset, which calls the heroine's CheckForShield, so that this
    // run's item flags are already set by then.
    ItemEquipCheck();
    if (CPartyManager* party = CPartyManager::Instance()) party->InitForNewGame();
    if (CCameraManager* cameras = CCameraManager::Instance()) cameras->InitForNewGame();
    if (CMapObjManager* map = CMapObjManager::Instance()) map->InitForNewGame();
    // This starts the fade and returns; the party sets off from the fade's end callback, so the
    // resets below still come before the flight. With no fade manager in the scene the run stays
    // in FADEIN.
    CGamePipeLineManager::Instance().SetState(CGamePipeLineManager::eState::FADEIN);
    CBirdMoveManager::Instance().m_bWasClicked = false;
    if (CScoreManager* score = CScoreManager::Instance()) score->InitForNewGame();
    // The run's bombs start afresh here.
    if (CInGameSliderManager* slider = CInGameSliderManager::Instance()) slider->InitForNewGame();
    // The first screen is made when GAMEPLAY begins, so the count is back at 0 in time for it.
    if (CEnemyGroupManager* groups = CEnemyGroupManager::Instance()) groups->MakeCountAtThisStage = 0;
    GameSetting::UserLocal = fmt::format("Skydrift Stage {0} InitForNewGame", CDataManager::CurStage());
}

bool CGameManager::TakeAlong(SkydriftItem item) {
    Ctrl_UserData* user = RootManager::UserData();
    const auto code = static_cast<std::int32_t>(item);
    // The equipped flag alone is not enough: a player holding none would fly with one for free.
    if (!user->EquipItem(code) || user->GetItemCount(code) < 1) return false;
    // Read before ConsumeItem, so that the log can give both sides of the change: with 3 held, 3
    // before and 2 after.
    std::int64_t before = user->GetItemCount(code);
    user->ConsumeItem(code, 1);
    // The count keys end in one and two blanks: the log's readers know them so.
    user->OnSendLog.Raise({{"stageNo", CDataManager::CurStage()},
                           {"itemCode", code},
                           {"countAfter ", static_cast<std::int64_t>(user->GetItemCount(code))},
                           {"countBefore  ", before}});
    return true;
}

void CGameManager::ItemEquipCheck() {
    if (!RootManager::Exists() || !RootManager::UserData()) return;
    // Both flags are assigned on each run, so an item taken on the last run does not carry over to
    // one without it.
    shieldEquiped = TakeAlong(SkydriftItem::shield);
    magnetEquiped = TakeAlong(SkydriftItem::magnet);
    RootManager::UserData()->OnUpdateUserData.Raise();
}

// shieldEquiped and magnetEquiped are left out, as they belong to a single run and ItemEquipCheck
// sets them.
void CGameManager::Fields(engine::FieldVisitor& v) {
    v.Field("isTesting", isTesting);
    v.Field("isTestingTutorial", isTestingTutorial);
    v.Field("dataManager", dataManager);
    v.Field("endlessModeManager", endlessModeManager);
    v.Field("touchManager", touchManager);
    v.Field("tutorialBlackAlpha", tutorialBlackAlpha);
    v.Field("pombBtn", pombBtn);
    v.Field("nextBtn", nextBtn);
    v.Field("restartBtn", restartBtn);
    v.Field("mainSuccessBtn", mainSuccessBtn);
    v.Field("mainFailedBtn", mainFailedBtn);
    v.Field("resourcesAsset", resourcesAsset);
}

} // namespace Skydrift
