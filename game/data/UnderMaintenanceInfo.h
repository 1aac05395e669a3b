#pragma once

#include "game/data/StoryInfo.h"

#include <optional>
#include <vector>

// Chapters that cannot be opened now.
struct UnderMaintenanceInfo {
    std::optional<std::vector<StoryInfo>> Story;

    template <typename V>
    void Visit(V& v) {
        v("Story", Story);
    }
};
