/*
 * Keeps the run's flower count and, in endless mode, mirrors it on the HUD label.
 */
#include "game/skydrift/CScoreManager.h"

#include "game/skydrift/CUIManager.h"

#include "game/app/GameSetting.h"

#include <string>

namespace Skydrift {

void CScoreManager::AddMindFlowers(std::int32_t points) {
    TempMindFlowers += points;
    if (!GameSetting::IsEp1_Game_EndlessMode) return;
    if (CUIManager* hud = CUIManager::Instance()) hud->UpdatePointsUI(std::to_string(TempMindFlowers));
}

void CScoreManager::InitForNewGame() {
    TempMindFlowers = 0;
    TempCoins = 0;
    // Adding zero leaves the count alone but pushes "0" to the endless-mode label.
    AddMindFlowers(0);
}

} // namespace Skydrift
