/*
 * Evaluates keyed values at a given time: it finds the two keys around the time by binary search
 * and blends each channel with the earlier key's ease. The constructor sorts the keys, which the
 * search depends on, and limits the channel count to what a key can hold. A curve without keys
 * gives zeros.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(int channels, std::vector<Keyframe> keys)
    : m_channels(std::clamp(channels, 1, kMaxChannels)), m_keys(std::move(keys)) {
    std::stable_sort(m_keys.begin(), m_keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::Evaluate(float time, float* out) const {
    if (m_keys.empty()) {
        std::fill(out, out + m_channels, 0.f);
        return;
    }
    // The first key after `time`; the segment runs from the one before it.
    auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    if (next == m_keys.begin() || next == m_keys.end()) {
        const Keyframe& held = next == m_keys.begin() ? m_keys.front() : m_keys.back();
        std::copy(held.value.begin(), held.value.begin() + m_channels, out);
        return;
    }
    // Here a.time <= time < b.time. Of several keys at the same time, the last one written becomes
    // `a`, so two keys at one time make a jump.
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    if (a.constant) {
        std::copy(a.value.begin(), a.value.begin() + m_channels, out);
        return;
    }
    float span = b.time - a.time;
    // Between keys (1, 10) and (3, 20), time 2 is halfway, and an eased 0.5 gives 15. The
    // `engine::` is needed because the member functions hide the free Evaluate.
    float eased = engine::Evaluate(a.ease, span > 0 ? (time - a.time) / span : 1.f);
    for (int c = 0; c < m_channels; ++c) out[c] = a.value[c] + (b.value[c] - a.value[c]) * eased;
}

float AnimationCurve::Evaluate(float time) const {
    // Sized for the maximum, since the call below writes every channel of the curve although only
    // the first is returned.
    float out[kMaxChannels];
    Evaluate(time, out);
    return out[0];
}

} // namespace engine
