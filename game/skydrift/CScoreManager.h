#pragma once

#include "game/skydrift/SceneFound.h"

#include <cstdint>

namespace Skydrift {

// The run's counters that the stage booking and the result read. Pickups add to them.
class CScoreManager : public SceneFound<CScoreManager> {
public:
    std::int32_t TempCoins = 0;
    std::int32_t TempMindFlowers = 0;
    // Not reset by a new game: the result takes the boxes and sets this back to 0.
    std::int32_t TempTreasureBoxes = 0;

    // In endless mode the points label shows the flowers.
    void AddMindFlowers(std::int32_t points);
    void AddTreasureBoxes(std::int32_t points) { TempTreasureBoxes += points; }
    void InitForNewGame();
};

} // namespace Skydrift
