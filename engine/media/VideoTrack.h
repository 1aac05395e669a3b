#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/tween/Ease.h"

#include <vector>

namespace engine {

// How one property of a film element changes: values at times (seconds from the element's start),
// eased between neighbours by the later key's curve; held before the first and after the last.
template <typename T>
class VideoTrack {
public:
    struct Key {
        float time = 0;
        T value{};
        Ease ease = Ease::InOutSine;
    };

    VideoTrack() = default;
    explicit VideoTrack(T initial) { m_keys.push_back({0, initial, Ease::Linear}); }

    // Keys must come in order of time.
    void Add(float time, T value, Ease ease) { m_keys.push_back({time, value, ease}); }
    const std::vector<Key>& Keys() const { return m_keys; }
    const T& Last() const { return m_keys.back().value; }

    T At(float time) const {
        if (m_keys.empty()) return T{};
        if (time <= m_keys.front().time) return m_keys.front().value;
        for (std::size_t i = 1; i < m_keys.size(); ++i) {
            const Key& b = m_keys[i];
            if (time >= b.time) continue;
            const Key& a = m_keys[i - 1];
            float span = b.time - a.time;
            float t = span > 0 ? Evaluate(b.ease, (time - a.time) / span) : 1.f;
            return Mix(a.value, b.value, t);
        }
        return m_keys.back().value;
    }

private:
    static float Mix(float a, float b, float t) { return a + (b - a) * t; }
    static Vec2 Mix(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); }
    static Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

    std::vector<Key> m_keys;
};

} // namespace engine
