/*
 * Evaluates colour and alpha as two separate key lists and joins the results into one colour.
 * SetKeys sorts both lists by time, which the binary searches in Around depend on, and the
 * constructor and from_json both go through it. Evaluate asks Around for the neighbouring keys in
 * a list and mixes them by the fraction it returns.
 */
#include "engine/anim/Gradient.h"

#include "engine/core/FieldVisitor.h"

#include <algorithm>

namespace engine {

namespace {

// The keys around `time` and the fraction between them. Fixed holds the first key at or after `time`.
template <typename Key>
void Around(const std::vector<Key>& keys, float time, Gradient::Mode mode, const Key*& a, const Key*& b, float& t) {
    // `keys` must be sorted and not empty, since front() or back() is read when `time` lies
    // outside them.
    t = 0;
    if (mode == Gradient::Mode::Fixed) {
        // With keys at 0, 0.5 and 1, time 0.3 takes the key at 0.5; past the last key, the last
        // one stays.
        auto at = std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float v) { return k.time < v; });
        a = b = at == keys.end() ? &keys.back() : &*at;
        return;
    }
    // A key exactly at `time` becomes `a`, with a fraction of 0. With keys at 0 and 0.5, time 0.2
    // gives 0.2 / 0.5 = 0.4.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float v, const Key& k) { return v < k.time; });
    if (next == keys.begin() || next == keys.end()) {
        a = b = next == keys.begin() ? &keys.front() : &keys.back();
        return;
    }
    a = &*(next - 1);
    b = &*next;
    float span = b->time - a->time;
    t = span > 0 ? (time - a->time) / span : 1.f;
}

} // namespace

Gradient::Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode m) : mode(m) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys) {
    m_colorKeys = std::move(colorKeys);
    m_alphaKeys = std::move(alphaKeys);
    // Stable, so keys that share a time keep their given order and can form a hard step: at that
    // time Blend takes the last of them and Fixed the first.
    std::stable_sort(m_colorKeys.begin(), m_colorKeys.end(), [](const ColorKey& x, const ColorKey& y) { return x.time < y.time; });
    std::stable_sort(m_alphaKeys.begin(), m_alphaKeys.end(), [](const AlphaKey& x, const AlphaKey& y) { return x.time < y.time; });
}

Color Gradient::Evaluate(float time) const {
    Color out = Color::White();
    if (!m_colorKeys.empty()) {
        const ColorKey *a, *b;
        float t;
        Around(m_colorKeys, time, mode, a, b, t);
        out = Color::Lerp(a->color, b->color, t);
    }
    // Alpha comes from the alpha keys alone; what the colour lerp left in it is dropped.
    out.a = 1;
    if (!m_alphaKeys.empty()) {
        const AlphaKey *a, *b;
        float t;
        Around(m_alphaKeys, time, mode, a, b, t);
        out.a = a->alpha + (b->alpha - a->alpha) * t;
    }
    return out;
}

void to_json(nlohmann::json& j, const Gradient& g) {
    j = nlohmann::json::object();
    j["colorKeys"] = nlohmann::json::array();
    for (const auto& k : g.ColorKeys()) j["colorKeys"].push_back({k.time, k.color.WithAlpha(1)});
    j["alphaKeys"] = nlohmann::json::array();
    for (const auto& k : g.AlphaKeys()) j["alphaKeys"].push_back({k.time, k.alpha});
    j["mode"] = g.mode;
}

void from_json(const nlohmann::json& j, Gradient& g) {
    // A missing list stays empty, which Evaluate accepts; a key entry with fewer than two elements
    // throws from at().
    std::vector<Gradient::ColorKey> colors;
    std::vector<Gradient::AlphaKey> alphas;
    if (j.contains("colorKeys"))
        for (const auto& k : j.at("colorKeys")) colors.push_back({k.at(0).get<float>(), k.at(1).get<Color>()});
    if (j.contains("alphaKeys"))
        for (const auto& k : j.at("alphaKeys")) alphas.push_back({k.at(0).get<float>(), k.at(1).get<float>()});
    g.SetKeys(std::move(colors), std::move(alphas));
    g.mode = j.value("mode", Gradient::Mode::Blend);
}

} // namespace engine
