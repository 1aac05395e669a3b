#pragma once

#include <cstdint>

// What the navigation bar shows (GNB::SetMode).
enum class UI : std::int32_t {
    HIDE = -1,
    MAIN = 0,
    TOWN = 1,
    NOVEL = 2,
    EPISODE1_GAME = 3,
    GAME_RESULT = 4,
    Login = 5,
};
