/*
 * Keeps one player's results and item counts for one flight stage, with a visitor to pass them on
 * by key.
 */
#pragma once

#include <cstdint>

// One flight stage's progress.
struct user_SkydriftStageInfo {
    // The key that user_Episode1::StageRecord searches by; it should be unique within the list, as
    // only the first match is found.
    std::int64_t no = 0;
    std::int64_t ChallengeExp = 0;
    std::int64_t ChallengeLev = 0;
    bool unlocked = false;
    std::int64_t hightscoreFlower = 0;
    std::int64_t hightscoreCoins = 0;
    std::int64_t successCount = 0;
    std::int64_t failureCount = 0;
    std::int64_t pombCount = 0;
    std::int64_t shieldCount = 0;
    std::int64_t magnetCount = 0;

    template <typename V>
    void Visit(V& v) {
        v("no", no);
        v("ChallengeExp", ChallengeExp);
        v("ChallengeLev", ChallengeLev);
        v("unlocked", unlocked);
        v("hightscoreFlower", hightscoreFlower);
        v("hightscoreCoins", hightscoreCoins);
        v("successCount", successCount);
        v("failureCount", failureCount);
        v("pombCount", pombCount);
        v("shieldCount", shieldCount);
        v("magnetCount", magnetCount);
    }
};
