/*
 * Shows one of two HUD elements when the scene starts, chosen by the game-wide endless flag, and
 * writes point totals into the label under the first.
 */
#include "game/skydrift/CUIManager.h"

#include "game/app/GameSetting.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace Skydrift {

void CUIManager::Awake() {
    bool endless = GameSetting::IsEp1_Game_EndlessMode;
    if (m_StarIconMainGame) m_StarIconMainGame->SetActive(endless);
    if (moveSlider) moveSlider->SetActive(!endless);
}

// Does not test the mode itself; without the icon or a text under it the update is dropped.
void CUIManager::UpdatePointsUI(const std::string& txt) {
    if (!m_StarIconMainGame) return;
    if (auto* text = m_StarIconMainGame->GetComponentInChildren<engine::Text>(true)) text->SetText(txt);
}

void CUIManager::Fields(engine::FieldVisitor& v) {
    v.Field("m_StarIconMainGame", m_StarIconMainGame);
    v.Field("moveSlider", moveSlider);
}

} // namespace Skydrift
