#pragma once

#include <cstdint>

// A flight difficulty band [p_min, p_max) of a stage record's challenge points.
struct ChalllengeLevelInfo {
    float multiplSpeed = 0;
    std::int64_t p_max = 0;
    std::int64_t p_min = 0;
    float undead = 0;  // chance to survive a collision

    template <typename V>
    void Visit(V& v) {
        v("multiplSpeed", multiplSpeed);
        v("p_max", p_max);
        v("p_min", p_min);
        v("undead", undead);
    }
};
