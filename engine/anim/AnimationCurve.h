#pragma once

#include "engine/tween/Ease.h"

#include <array>
#include <vector>

namespace engine {

// One key of a curve. The key also says how the way on to the next key goes: eased (any of the
// tween eases, linear by default) or held at this key's value until the next (constant).
struct Keyframe {
    float time = 0;
    std::array<float, 4> value{};
    bool constant = false;
    Ease ease = Ease::Linear;
};

// Up to four channels (an alpha, a position, a colour) over time, through keys sorted by time.
// Before the first key it shows the first value, after the last key the last.
class AnimationCurve {
public:
    static constexpr int kMaxChannels = 4;

    AnimationCurve() = default;
    AnimationCurve(int channels, std::vector<Keyframe> keys);

    int Channels() const { return m_channels; }
    const std::vector<Keyframe>& Keys() const { return m_keys; }
    // Time of the last key (0 without keys).
    float EndTime() const { return m_keys.empty() ? 0.f : m_keys.back().time; }

    // Writes Channels() values for `time`.
    void Evaluate(float time, float* out) const;
    float Evaluate(float time) const;

private:
    int m_channels = 1;
    std::vector<Keyframe> m_keys;
};

} // namespace engine
