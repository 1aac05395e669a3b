/*
 * Enters the flight game's components in the engine's registry, pairing each class with a string
 * key. Some registrations chain further settings onto the entry: one class gets a run order, and
 * two expose methods under names. The function returns nothing; its whole effect is on the shared
 * registry.
 */
#include "game/skydrift/RegisterSkydriftComponents.h"

#include "game/skydrift/CAngel.h"
#include "game/skydrift/CAngelTrigger.h"
#include "game/skydrift/CBackgroundObject.h"
#include "game/skydrift/CBird.h"
#include "game/skydrift/CCameraManager.h"
#include "game/skydrift/CDataManager.h"
#include "game/skydrift/CEffectManager.h"
#include "game/skydrift/CEnemyBase.h"
#include "game/skydrift/CEnemyGroup.h"
#include "game/skydrift/CEnemyGroupManager.h"
#include "game/skydrift/CFadeInOutManager.h"
#include "game/skydrift/CFinish.h"
#include "game/skydrift/CGameManager.h"
#include "game/skydrift/CInGameSliderManager.h"
#include "game/skydrift/CMapObjManager.h"
#include "game/skydrift/CPartyManager.h"
#include "game/skydrift/CResultPopup.h"
#include "game/skydrift/CScoreManager.h"
#include "game/skydrift/CStarTail.h"
#include "game/skydrift/CTemplateManager.h"
#include "game/skydrift/CTouchManager.h"
#include "game/skydrift/CUIManager.h"
#include "game/skydrift/ResourcesAsset.h"
#include "game/skydrift/SkinItem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"

namespace Skydrift {

void RegisterSkydriftComponents() {
    // Taken by reference, so the entries below land in the shared registry and not in a copy.
    auto& registry = engine::ComponentRegistry::Instance();
    // The one entry here that sets a run order; a manager that must run in a fixed place relative
    // to this one needs an Order call of its own.
    registry.Register<CDataManager>("CDataManager").Order(kManagerRunOrder);
    registry.Register<CGameManager>("CGameManager");
    registry.Register<CPartyManager>("CPartyManager");
    registry.Register<CFadeInOutManager>("CFadeInOutManager");
    registry.Register<CCameraManager>("CCameraManager");
    registry.Register<CMapObjManager>("CMapObjManager");
    registry.Register<CBackgroundObject>("CBackgroundObject");
    registry.Register<CEnemyGroupManager>("CEnemyGroupManager");
    registry.Register<CEnemyGroup>("CEnemyGroup");
    registry.Register<CEnemyBase>("CEnemyBase");
    registry.Register<CFinish>("CFinish");
    registry.Register<CTemplateManager>("CTemplateManager");
    registry.Register<ResourcesAsset>("ResourcesAsset");
    registry.Register<CAngel>("CAngel");
    registry.Register<CAngelTrigger>("CAngelTrigger");
    // The string key is separate from the member pointer: renaming the C++ method leaves the key
    // as it was, and content that calls by name depends on the key.
    registry.Register<CBird>("CBird").Method("GetTriggerInfoFromChild", &CBird::GetTriggerInfoFromChild);
    registry.Register<SkinItem>("SkinItem");
    registry.Register<CTouchManager>("CTouchManager");
    registry.Register<CInGameSliderManager>("CInGameSliderManager");
    registry.Register<CEffectManager>("CEffectManager");
    registry.Register<CUIManager>("CUIManager");
    registry.Register<CScoreManager>("CScoreManager");
    registry.Register<CStarTail>("CStarTail");
    // The keys repeat the methods' spelling exactly, OnMainBntClicked included. Changing a key
    // here without changing the content that uses it would break the call by name.
    registry.Register<CResultPopup>("CResultPopup")
        .Method("OnMainBntClicked", &CResultPopup::OnMainBntClicked)
        .Method("OnRetryBtnClicked", &CResultPopup::OnRetryBtnClicked)
        .Method("OnNextBtnClicked", &CResultPopup::OnNextBtnClicked)
        .Method("OnBtn_StoryOpen", &CResultPopup::OnBtn_StoryOpen)
        .Method("OnBtn_RewardGoldX2", &CResultPopup::OnBtn_RewardGoldX2)
        .Method("OnBtn_RewardSkipStage", &CResultPopup::OnBtn_RewardSkipStage);
}

} // namespace Skydrift
