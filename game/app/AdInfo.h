#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The places where the game offers an ad; each is a placement of that name on the ad service.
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

inline constexpr std::array<std::string_view, 11> kAdInfoNames = {
    "energy_reward", "ep1_story_start", "ep1_story_end", "ep1_challenge_lvup", "gold_x2_reward", "skinlist_gold_reward",
    "home_notice",   "ep1_game_end_N",  "home_event00",  "home_event01",       "home_event02"};

// The placement name; none for a value outside the eleven.
inline std::optional<std::string_view> AdInfoName(AdInfo ads) {
    const auto index = static_cast<std::int32_t>(ads);
    if (index < 0 || index >= static_cast<std::int32_t>(kAdInfoNames.size())) return std::nullopt;
    return kAdInfoNames[static_cast<std::size_t>(index)];
}
