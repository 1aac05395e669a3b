#pragma once

#include "engine/core/Vec2.h"

namespace Skydrift {

// Maps the finger to the spirit bird's target: a drag moves the target by as much as the finger
// moved, kept inside the visible field. Positions in are design pixels, out world units.
class CBirdMoveManager {
public:
    static CBirdMoveManager& Instance();

    engine::Vec2 m_ClickedBirdPos{};
    engine::Vec2 m_MousePosition{};
    engine::Vec2 m_Gap{};
    bool m_bWasClicked = false;

    engine::Vec2 MousePos() const { return m_MousePosition; }
    bool IsCanMove() const { return m_bWasClicked; }

    // Both do nothing unless the run is in game play.
    void SetClickPos(engine::Vec2 p);
    void SetDragPos(engine::Vec2 p);
    void InitForNewGame() { m_bWasClicked = false; }

    // A design-pixel point as a world point, up to the gap (the screen's y runs along the world's -x).
    static engine::Vec2 ToWorld(engine::Vec2 p);
};

} // namespace Skydrift
