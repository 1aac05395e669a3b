#pragma once

#include <cstdint>

namespace Skydrift {

// A challenge band of the built-in stage data.
struct ChallengeLevelParams {
    float scrollSpeed = 1;
    float collisionSurviveChances = 0;
    std::int64_t challengePoints = 5;  // the band's upper bound

    template <typename V>
    void Visit(V& v) {
        v("scrollSpeed", scrollSpeed);
        v("collisionSurviveChances", collisionSurviveChances);
        v("challengePoints", challengePoints);
    }
};

} // namespace Skydrift
