#pragma once

#include "game/skydrift/SceneFound.h"

#include "engine/core/Vec2.h"

namespace Skydrift {

// Moves the party: from its new-game place to the start line, then it holds still while the
// background scrolls past. Owns the per-frame tick of the run's state.
class CPartyManager : public SceneFound<CPartyManager> {
public:
    enum class eState { READY = 0, GOTOSTARTLINE = 1, GAMEPLAY = 2, FAILED = 3, SUCCESS = 4, MAX = 5 };

    static constexpr float AutoMoveSpeedPerSec = 50;  // 500 design pixels a second
    static constexpr float AutoMoveEndPositionX = 62.5f;
    static constexpr float PartyNewGamePositionX = -30.5f;
    static constexpr float AngelStartPositionX = -26;

    eState State() const { return m_State; }
    engine::Vec2 Pos() const { return m_CurPos; }
    void SetPos(engine::Vec2 position);

    void InitForNewGame();
    void SetState(eState state);
    void Tick();
    void Update() override { Tick(); }

private:
    void GoToStartLineTick();
    void GamePlayTick();

    eState m_State = eState::READY;
    engine::Vec2 m_CurPos{};
    // The current state's per-frame work; a state may replace it while it runs.
    void (CPartyManager::*TickDelegate)() = nullptr;
};

} // namespace Skydrift
