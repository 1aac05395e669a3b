#pragma once

#include "engine/core/Color.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace engine {

// A colour over 0..1 (a note's colour over its life): colour keys and alpha keys, each sorted by
// time, blended between keys or held at the key before (fixed). Without keys it is opaque white.
class Gradient {
public:
    enum class Mode { Blend, Fixed };
    struct ColorKey {
        float time = 0;
        Color color;  // its alpha is not used
    };
    struct AlphaKey {
        float time = 0;
        float alpha = 1;
    };

    Gradient() = default;
    Gradient(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys, Mode mode = Mode::Blend);

    // Replaces the keys (sorting them).
    void SetKeys(std::vector<ColorKey> colorKeys, std::vector<AlphaKey> alphaKeys);
    const std::vector<ColorKey>& ColorKeys() const { return m_colorKeys; }
    const std::vector<AlphaKey>& AlphaKeys() const { return m_alphaKeys; }
    Mode mode = Mode::Blend;

    Color Evaluate(float time) const;

private:
    std::vector<ColorKey> m_colorKeys;
    std::vector<AlphaKey> m_alphaKeys;
};

NLOHMANN_JSON_SERIALIZE_ENUM(Gradient::Mode, {{Gradient::Mode::Blend, "Blend"}, {Gradient::Mode::Fixed, "Fixed"}})

// {"colorKeys": [[time, colour], ...], "alphaKeys": [[time, alpha], ...], "mode": "Blend"}
void to_json(nlohmann::json& j, const Gradient& gradient);
void from_json(const nlohmann::json& j, Gradient& gradient);

} // namespace engine
