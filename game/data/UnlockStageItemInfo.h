#pragma once

#include <cstdint>

// Stages whose unlocking enables the item slots.
struct UnlockStageItemInfo {
    std::int64_t FlowerMagnet = 0;
    std::int64_t Pomb = 0;
    std::int64_t Shield = 0;

    template <typename V>
    void Visit(V& v) {
        v("FlowerMagnet", FlowerMagnet);
        v("Pomb", Pomb);
        v("Shield", Shield);
    }
};
