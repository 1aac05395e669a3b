/*
 * Turns each state of a run into calls on the scene's managers. The fade's callback leads to the
 * start line, the party's tick leads from there to game play, and the goal line or a failure ends
 * in EndRun. Managers are looked up at each step and skipped when absent, since this object
 * outlives their scenes.
 */
#include "game/skydrift/CGamePipeLineManager.h"

#include "game/skydrift/CDataManager.h"
#include "game/skydrift/CEnemyGroupManager.h"
#include "game/skydrift/CEnemyManager.h"
#include "game/skydrift/CFadeInOutManager.h"
#include "game/skydrift/CPartyManager.h"
#include "game/skydrift/CResultPopup.h"

#include "game/ui/GNB.h"

namespace Skydrift {

CGamePipeLineManager& CGamePipeLineManager::Instance() {
    static CGamePipeLineManager manager;
    return manager;
}

void CGamePipeLineManager::SetState(eState state) {
    m_CurState = state;
    switch (state) {
    case eState::FADEIN:
        // The callback may hold this, because the instance is a function static that lives until
        // the program ends.
        if (CFadeInOutManager* fade = CFadeInOutManager::Instance())
            fade->Show(CFadeInOutManager::eFadeType::FADEIN, [this] { FadeInEndCallback(); });
        break;
    case eState::PARTYTOSTARTLINE:
        if (CPartyManager* party = CPartyManager::Instance()) party->SetState(CPartyManager::eState::GOTOSTARTLINE);
        break;
    case eState::GAMEPLAY:
        if (CPartyManager* party = CPartyManager::Instance()) party->SetState(CPartyManager::eState::GAMEPLAY);
        if (CEnemyGroupManager* groups = CEnemyGroupManager::Instance()) groups->CreateNewGroup();
        // The bomb button becomes usable here.
        break;
    case eState::FAILED: OnFailed(); break;
    case eState::SUCCESS: OnSuccess(); break;
    // The other states are just recorded and start nothing.
    default: break;
    }
}

void CGamePipeLineManager::OnFailed() { EndRun(false); }

void CGamePipeLineManager::OnSuccess() { EndRun(true); }

void CGamePipeLineManager::EndRun(bool cleared) {
    // The party's tick stops first, so nothing scrolls while the field is taken down.
    if (CPartyManager* party = CPartyManager::Instance())
        party->SetState(cleared ? CPartyManager::eState::SUCCESS : CPartyManager::eState::FAILED);
    if (CEnemyGroupManager* groups = CEnemyGroupManager::Instance()) groups->RemoveAll();
    // Bodies knocked loose are kept apart from the screens, so removing the groups above is not
    // enough.
    CEnemyManager::Instance().ClearAll();
    if (CDataManager* data = CDataManager::Instance()) data->BookChallengePoints(cleared);
    if (CResultPopup* result = CResultPopup::Instance()) cleared ? result->OnSuccess() : result->OnFailed();
    if (GNB* bar = GNB::instance()) bar->SetMode(UI::GAME_RESULT);
}

} // namespace Skydrift
