#pragma once

#include "engine/core/Vec2.h"

#include <cstdint>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen during this frame, in screen pixels (origin bottom-left, y up).
struct Touch {
    std::int64_t fingerId = 0;
    Vec2 position{};
    Vec2 deltaPosition{};
    Vec2 startPosition{};
    TouchPhase phase = TouchPhase::Began;
};

} // namespace engine
