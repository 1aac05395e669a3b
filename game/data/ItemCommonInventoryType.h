#pragma once

#include <cstdint>

// Item kind codes: the `code` of every item reference.
enum class ItemCommonInventoryType : std::int64_t {
    coins = 0,
    energy = 1,
    silver = 2,
    exp = 3,
    bomb = 4,
    shield = 5,
    magnet = 6,
    collection = 7,
    skin = 8,
    mapDeco = 9,
    townDeco = 10,
    cash = 11,
};
