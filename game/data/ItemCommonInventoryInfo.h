#pragma once

#include "game/data/ItemCommonInfo.h"

#include <cstdint>

// An item with an amount; granted amounts may be a random range (Count 1 and differing bounds).
struct ItemCommonInventoryInfo {
    ItemCommonInfo Item;
    std::int64_t Count = 0;
    std::int64_t range_min = 0;
    std::int64_t range_max = 0;

    template <typename V>
    void Visit(V& v) {
        v("Item", Item);
        v("Count", Count);
        v("range_min", range_min);
        v("range_max", range_max);
    }
};
