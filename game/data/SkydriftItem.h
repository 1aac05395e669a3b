#pragma once

#include <cstdint>

// The three items the flight game uses, with their item kind codes.
enum class SkydriftItem : std::int64_t {
    pomb = 4,
    shield = 5,
    magnet = 6,
};
