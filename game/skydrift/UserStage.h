#pragma once

#include <cstdint>

namespace Skydrift {

enum class UserStageState { Locked = 0, Trying = 1, Skipped = 2, Cleared = 3 };

// A stage's progress in the built-in stage data.
struct UserStage {
    UserStageState unlockState = UserStageState::Locked;
    std::int64_t challengePoints = 5;
    std::int32_t challengeLevel = 1;

    template <typename V>
    void Visit(V& v) {
        v("unlockState", unlockState);
        v("challengePoints", challengePoints);
        v("challengeLevel", challengeLevel);
    }
};

} // namespace Skydrift
