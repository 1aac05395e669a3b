#pragma once

#include <cstdint>

// The advertising placements; each placement on the service is named after its enumerator.
enum class AdInfo : std::int32_t {
    energy_reward = 0,
    ep1_story_start = 1,
    ep1_story_end = 2,
    ep1_challenge_lvup = 3,
    gold_x2_reward = 4,
    skinlist_gold_reward = 5,
    home_notice = 6,
    ep1_game_end_N = 7,
    home_event00 = 8,
    home_event01 = 9,
    home_event02 = 10,
};
