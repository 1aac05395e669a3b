#pragma once

#include <cstdint>

// A confidence level: the exp band [minExp, maxExp) and what reaching it gives.
struct ConfidenceLevelInfo {
    std::int64_t area = 0;
    std::int64_t lev = 0;
    std::int64_t maxEnergy = 0;
    std::int64_t maxExp = 0;
    std::int64_t minExp = 0;
    std::int64_t tilda = 0;  // heroine picture of the level-up notice

    template <typename V>
    void Visit(V& v) {
        v("area", area);
        v("lev", lev);
        v("maxEnergy", maxEnergy);
        v("maxExp", maxExp);
        v("minExp", minExp);
        v("tilda", tilda);
    }
};
