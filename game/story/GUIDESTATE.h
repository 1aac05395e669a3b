#pragma once

#include <cstdint>

// What the gesture guide shows and listens for.
enum class GUIDESTATE : std::int32_t {
    Touch = 0,
    Drag = 1,
    PinchIn = 2,
    PinchOut = 3,
};
