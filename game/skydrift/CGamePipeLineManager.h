#pragma once

namespace Skydrift {

// The state machine of one run: fade in, the party flies to the start line, game play, then
// failure or success. One instance lives for the whole program; the scene's managers change.
class CGamePipeLineManager {
public:
    enum class eState { NONE = 0, FADEIN = 1, FADEOUT = 2, PARTYTOSTARTLINE = 3, GAMEPLAY = 4, FAILED = 5, SUCCESS = 6, MAX = 7 };

    static CGamePipeLineManager& Instance();

    eState m_CurState = eState::NONE;

    void SetState(eState state);
    void InitForNewGame() { SetState(eState::FADEIN); }
    void FadeInEndCallback() { SetState(eState::PARTYTOSTARTLINE); }
    void OnFailed();
    void OnSuccess();

private:
    // The party stops, the field is cleared, the stage's challenge is booked and the result shows.
    void EndRun(bool cleared);
};

} // namespace Skydrift
