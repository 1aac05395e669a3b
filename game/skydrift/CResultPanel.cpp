/*
 * Shows a clear or failure panel that fades in, and offers a retry or the way home. Show sets the
 * marks and the stage label before it switches the panel on, and IsShown reads that same switch
 * back. A retry hides the panel and starts a new run in the scene that is already loaded.
 */
#include "game/skydrift/CResultPanel.h"

#include "game/skydrift/CDataManager.h"
#include "game/skydrift/CGameManager.h"
#include "game/skydrift/FlightSfx.h"

#include "game/app/Ctrl_Scene.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/ui/GNB.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace Skydrift {

namespace {
constexpr float kFadeSeconds = 0.3f;
}

// Also used by the retry button to put the panel away.
void CResultPanel::Init() {
    if (canvasGroup) canvasGroup->GetGameObject()->SetActive(false);
}

bool CResultPanel::IsShown() const { return canvasGroup && canvasGroup->GetGameObject()->ActiveInHierarchy(); }

void CResultPanel::Show(bool success) {
    // Without a panel nothing happens at all, not even the sound.
    if (!canvasGroup) return;
    PlayFlightSfx(success ? "stage_clear" : "stage_fail");
    if (stSuccess) stSuccess->SetActive(success);
    if (stFailed) stFailed->SetActive(!success);
    if (tmpStage) tmpStage->SetText(CGameManager::isTutorial ? "Tutorial" : fmt::format("Stage {}", CDataManager::CurStage()));
    engine::CanvasGroup* group = canvasGroup;
    group->GetGameObject()->SetActive(true);
    group->alpha = 0;
    // Runs on unscaled time, so the panel still appears while the game is paused.
    engine::Tweens::Value(0, 1, kFadeSeconds, [group](float a) { group->alpha = a; }, group).SetUnscaled();
}

void CResultPanel::OnRetryBtnClicked() {
    Init();
    // The new run resets the managers in place, so no scene is loaded; the bar goes back to its
    // in-game mode afterwards.
    if (CGameManager* game = CGameManager::Instance()) game->InitForNewGame();
    if (GNB* bar = GNB::instance()) bar->SetMode(UI::EPISODE1_GAME);
}

void CResultPanel::OnMainBntClicked() {
    if (MainManager* main = MainManager::instance(); main && main->Scene) main->Scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_HOME);
}

void CResultPanel::Fields(engine::FieldVisitor& v) {
    v.Field("canvasGroup", canvasGroup);
    v.Field("stSuccess", stSuccess);
    v.Field("stFailed", stFailed);
    v.Field("tmpStage", tmpStage);
}

} // namespace Skydrift
