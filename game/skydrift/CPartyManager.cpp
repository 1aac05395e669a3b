/*
 * Moves the bird and the heroine to the start line, then drives the scrolling. SetState picks the
 * method that Tick runs per frame, and none runs once the run has ended. Reaching the line changes
 * the pipeline's state, which calls back into SetState here.
 */
#include "game/skydrift/CPartyManager.h"

#include "game/skydrift/CAngel.h"
#include "game/skydrift/CBird.h"
#include "game/skydrift/CCameraManager.h"
#include "game/skydrift/CGamePipeLineManager.h"
#include "game/skydrift/CMapObjManager.h"
#include "game/skydrift/FlightSfx.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Skydrift {

void CPartyManager::SetPos(engine::Vec2 position) {
    m_CurPos = position;
    GetTransform()->SetLocalPosition({position.x, position.y, GetTransform()->LocalPosition().z});
}

void CPartyManager::InitForNewGame() {
    SetPos({0, 0});
    if (CBird* bird = CBird::instance) bird->SetPos({0, PartyNewGamePositionX});
    if (CAngel* angel = CAngel::instance) {
        // Despite their names the X constants are used as heights: the bird starts at -30.5 and
        // the heroine 26 below it, at -56.5.
        angel->SetPos({0, PartyNewGamePositionX + AngelStartPositionX});
        angel->InitForNewGame();
        angel->CheckForShield();
    }
}

void CPartyManager::SetState(eState state) {
    switch (state) {
    case eState::GOTOSTARTLINE:
        PlayFlightSfx("whoosh");
        TickDelegate = &CPartyManager::GoToStartLineTick;
        break;
    case eState::GAMEPLAY:
        if (CAngel* angel = CAngel::instance) angel->StartFly();
        TickDelegate = &CPartyManager::GamePlayTick;
        break;
    case eState::READY:
    case eState::FAILED:
    case eState::SUCCESS: TickDelegate = nullptr; break;
    default: break;
    }
    m_State = state;
}

void CPartyManager::Tick() {
    if (TickDelegate) (this->*TickDelegate)();
}

void CPartyManager::GoToStartLineTick() {
    CBird* bird = CBird::instance;
    if (!bird) return;
    // From -30.5 to 62.5 is 93 units, so at 50 a second the flight to the line takes about 1.9
    // seconds.
    bird->SetY(bird->Y() + engine::Time::DeltaTime() * AutoMoveSpeedPerSec);
    if (bird->Y() >= AutoMoveEndPositionX) {
        // Takes back the overshoot of a long frame, so the party stops at the same height at any
        // frame rate.
        bird->SetY(AutoMoveEndPositionX);
        CGamePipeLineManager::Instance().SetState(CGamePipeLineManager::eState::GAMEPLAY);
    }
    // Still runs on the frame that reaches the line, which leaves the heroine at 62.5 - 26 = 36.5.
    if (CAngel* angel = CAngel::instance) angel->SetY(AngelStartPositionX + bird->Y());
}

void CPartyManager::GamePlayTick() {
    float d = engine::Time::DeltaTime() * 25;
    // The cameras move first, so that the tile check below sees this frame's view.
    CCameraManager::Instance()->Tick(d);
    if (CMapObjManager* map = CMapObjManager::Instance()) map->CalObjectnScreen();
}

} // namespace Skydrift
