/*
 * Keeps an episode's progress counters, zero until filled, and offers each to a visitor under its
 * name.
 */
#pragma once

#include <cstdint>

namespace Skydrift {

// An episode's progress in the built-in stage data.
struct UserEpisodeParams {
    std::int64_t confidencePoints = 0;
    std::int32_t confidenceLevel = 0;
    std::int32_t lastAreaUnlocked = 0;
    std::int32_t constructionPoints = 0;
    std::int32_t lastStageUnlocked = 0;
    std::int32_t bestScoreEndless = 0;

    // The visitor must accept both integer widths: confidencePoints has 64 bits, the rest 32. A
    // new field needs its own line here to be visited.
    template <typename V>
    void Visit(V& v) {
        v("confidencePoints", confidencePoints);
        v("confidenceLevel", confidenceLevel);
        v("lastAreaUnlocked", lastAreaUnlocked);
        v("constructionPoints", constructionPoints);
        v("lastStageUnlocked", lastStageUnlocked);
        v("bestScoreEndless", bestScoreEndless);
    }
};

} // namespace Skydrift
