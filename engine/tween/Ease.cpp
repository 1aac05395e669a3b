/*
 * Computes easing curves and converts their identifiers to and from text and JSON. Evaluate clamps
 * the progress and picks a formula; the bounce and power families share small helpers. One name
 * table serves both directions: EaseName indexes it by the enum's number, and ParseEase searches
 * it. The JSON functions are built on these two, with from_json also taking plain integers.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Mathf.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr float Pi = Mathf::Pi;

// Four parabolas of the same steepness, each shifted to its own low point. The first lands on 1 at
// t = 1/2.75; the next dips to 0.75, 0.9375 and 0.984375, so each bounce is smaller than the one
// before. InBounce and InOutBounce are made from this curve by mirroring and halving.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InPower(float t, int power) { return std::pow(t, static_cast<float>(power)); }
float OutPower(float t, int power) { return 1 - std::pow(1 - t, static_cast<float>(power)); }
// Two half-size curves that meet at 0.5. With power 2, t = 0.25 gives 2 * 0.0625 = 0.125, and t =
// 0.75 gives 1 - 0.25 / 2 = 0.875.
float InOutPower(float t, int power) {
    return t < 0.5f ? std::pow(2.f, static_cast<float>(power - 1)) * std::pow(t, static_cast<float>(power))
                    : 1 - std::pow(-2 * t + 2, static_cast<float>(power)) / 2;
}

struct Named {
    Ease ease;
    std::string_view contentName;
    std::string_view enumName;
};

// Rows must stay in the enum's order, because EaseName uses the enum's value as the index. A new
// ease needs its row at the matching place.
constexpr std::array<Named, kEaseCount> kNames = {{
    {Ease::InQuad, "easeInQuad", "InQuad"},          {Ease::OutQuad, "easeOutQuad", "OutQuad"},
    {Ease::InOutQuad, "easeInOutQuad", "InOutQuad"}, {Ease::InCubic, "easeInCubic", "InCubic"},
    {Ease::OutCubic, "easeOutCubic", "OutCubic"},    {Ease::InOutCubic, "easeInOutCubic", "InOutCubic"},
    {Ease::InQuart, "easeInQuart", "InQuart"},       {Ease::OutQuart, "easeOutQuart", "OutQuart"},
    {Ease::InOutQuart, "easeInOutQuart", "InOutQuart"}, {Ease::InQuint, "easeInQuint", "InQuint"},
    {Ease::OutQuint, "easeOutQuint", "OutQuint"},    {Ease::InOutQuint, "easeInOutQuint", "InOutQuint"},
    {Ease::InSine, "easeInSine", "InSine"},          {Ease::OutSine, "easeOutSine", "OutSine"},
    {Ease::InOutSine, "easeInOutSine", "InOutSine"}, {Ease::InExpo, "easeInExpo", "InExpo"},
    {Ease::OutExpo, "easeOutExpo", "OutExpo"},       {Ease::InOutExpo, "easeInOutExpo", "InOutExpo"},
    {Ease::InCirc, "easeInCirc", "InCirc"},          {Ease::OutCirc, "easeOutCirc", "OutCirc"},
    {Ease::InOutCirc, "easeInOutCirc", "InOutCirc"}, {Ease::Linear, "linear", "Linear"},
    {Ease::Spring, "spring", "Spring"},              {Ease::InBounce, "easeInBounce", "InBounce"},
    {Ease::OutBounce, "easeOutBounce", "OutBounce"}, {Ease::InOutBounce, "easeInOutBounce", "InOutBounce"},
    {Ease::InBack, "easeInBack", "InBack"},          {Ease::OutBack, "easeOutBack", "OutBack"},
    {Ease::InOutBack, "easeInOutBack", "InOutBack"}, {Ease::InElastic, "easeInElastic", "InElastic"},
    {Ease::OutElastic, "easeOutElastic", "OutElastic"}, {Ease::InOutElastic, "easeInOutElastic", "InOutElastic"},
    {Ease::Punch, "punch", "Punch"},
}};

} // namespace

float Evaluate(Ease ease, float t) {
    // Keeps t within 0..1, which the circular curves rely on: outside that range their square
    // roots could get a negative number. The result itself may still leave 0..1.
    t = Mathf::Clamp01(t);
    // Sets how far the Back curves swing past their ends: InBack at t = 0.5 is 2.70158 * 0.125 -
    // 1.70158 * 0.25, about -0.088.
    constexpr float back = 1.70158f, backInOut = back * 1.525f;
    // Angle factors for the Elastic sines, where t is multiplied by 10 or 20 first. At t = 0.5
    // both halves of InOutElastic reach sin(-90 degrees) and so meet at 0.5.
    constexpr float elastic = 2 * Pi / 3, elasticInOut = 2 * Pi / 4.5f;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return InPower(t, 2);
    case Ease::OutQuad: return OutPower(t, 2);
    case Ease::InOutQuad: return InOutPower(t, 2);
    case Ease::InCubic: return InPower(t, 3);
    case Ease::OutCubic: return OutPower(t, 3);
    case Ease::InOutCubic: return InOutPower(t, 3);
    case Ease::InQuart: return InPower(t, 4);
    case Ease::OutQuart: return OutPower(t, 4);
    case Ease::InOutQuart: return InOutPower(t, 4);
    case Ease::InQuint: return InPower(t, 5);
    case Ease::OutQuint: return OutPower(t, 5);
    case Ease::InOutQuint: return InOutPower(t, 5);
    case Ease::InSine: return 1 - std::cos(t * Pi / 2);
    case Ease::OutSine: return std::sin(t * Pi / 2);
    case Ease::InOutSine: return -(std::cos(Pi * t) - 1) / 2;
    // The power alone gives 2^-10, about 0.001, at t = 0, so the end is set exactly. OutExpo does
    // the same at t = 1, and InOutExpo at both ends.
    case Ease::InExpo: return t == 0 ? 0 : std::pow(2.f, 10 * t - 10);
    case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
        if (t == 0 || t == 1) return t;
        return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    // The cosine swings while the cubic factor shrinks to 0. At t = 0.4 the cosine is -1, giving 1
    // + 0.216 = 1.216, the overshoot.
    case Ease::Spring: return 1 - std::pow(1 - t, 3.f) * std::cos(t * 2.5f * Pi);
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::InBack: return (back + 1) * t * t * t - back * t * t;
    case Ease::OutBack: return 1 + (back + 1) * std::pow(t - 1, 3.f) + back * std::pow(t - 1, 2.f);
    case Ease::InOutBack:
        return t < 0.5f ? (std::pow(2 * t, 2.f) * ((backInOut + 1) * 2 * t - backInOut)) / 2
                        : (std::pow(2 * t - 2, 2.f) * ((backInOut + 1) * (t * 2 - 2) + backInOut) + 2) / 2;
    case Ease::InElastic:
        // The formula misses the ends slightly, by about 0.0005 at t = 0, so both are returned as
        // they are.
        if (t == 0 || t == 1) return t;
        return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * elastic);
    case Ease::OutElastic:
        if (t == 0 || t == 1) return t;
        return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * elastic) + 1;
    case Ease::InOutElastic:
        if (t == 0 || t == 1) return t;
        return t < 0.5f ? -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * elasticInOut)) / 2
                        : (std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * elasticInOut)) / 2 + 1;
    // Two full swings that die out: about 0.77 at t = 0.125, then -0.39 at t = 0.375, and 0 at the
    // end.
    case Ease::Punch: return std::sin(t * 4 * Pi) * (1 - t) * (1 - t);
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

// A value outside the table is named "linear", in line with how Evaluate treats it.
std::string_view EaseName(Ease ease) {
    int index = static_cast<int>(ease);
    return index >= 0 && index < kEaseCount ? kNames[index].contentName : std::string_view("linear");
}

// Names are tried first and must match exactly, including case.
std::optional<Ease> ParseEase(std::string_view name) {
    for (const Named& named : kNames)
        if (name == named.contentName || name == named.enumName) return named.ease;
    int number = -1;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // The whole text must be a number within the enum's range: "21" gives Linear, while "21x",
    // "33" and an empty text give nothing.
    if (error == std::errc{} && end == name.data() + name.size() && number >= 0 && number < kEaseCount)
        return static_cast<Ease>(number);
    return std::nullopt;
}

void to_json(nlohmann::json& j, Ease ease) { j = std::string(EaseName(ease)); }

void from_json(const nlohmann::json& j, Ease& ease) {
    std::optional<Ease> parsed;
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < kEaseCount) parsed = static_cast<Ease>(j.get<int>());
    else if (j.is_string()) parsed = ParseEase(j.get_ref<const std::string&>());
    // Thrown before `ease` is written, so the caller's value is unchanged on failure.
    if (!parsed) throw nlohmann::json::other_error::create(501, "unknown ease " + j.dump(), &j);
    ease = *parsed;
}

} // namespace engine
