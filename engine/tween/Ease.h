#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace engine {

// Easing curves. The numbers are the path easing numbers content uses (21 = Linear).
enum class Ease {
    InQuad = 0, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    Linear,
    Spring,      // overshoots and settles at 1
    InBounce, OutBounce, InOutBounce,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    Punch,       // swings out and comes back to 0: the end value is the size of the swing
};
inline constexpr int kEaseCount = static_cast<int>(Ease::Punch) + 1;

// Eased progress for t in 0..1: 0 at 0 and 1 at 1 (Punch: 0 at both ends); Back, Elastic and Spring overshoot.
float Evaluate(Ease ease, float t);

// The content name: "easeInQuad" ... "linear", "spring", "punch".
std::string_view EaseName(Ease ease);
// Takes the content name, the enumerator's name ("InQuad", "Linear") or the number as text.
std::optional<Ease> ParseEase(std::string_view name);

// In JSON an ease is its content name or its number.
void to_json(nlohmann::json& j, Ease ease);
void from_json(const nlohmann::json& j, Ease& ease);

} // namespace engine
