#pragma once

#include <cstdint>

// Stages that unlock parts of the interface (kept in the tables, not read by the game).
struct UnlockStageUIInfo {
    std::int64_t Energy = 0;
    std::int64_t Gold = 0;
    std::int64_t Skin = 0;
    std::int64_t Stage = 0;

    template <typename V>
    void Visit(V& v) {
        v("Energy", Energy);
        v("Gold", Gold);
        v("Skin", Skin);
        v("Stage", Stage);
    }
};
