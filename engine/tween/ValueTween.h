#pragma once

#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Vec3.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <optional>
#include <utility>

namespace engine {

namespace detail {
inline float LerpUnclamped(float a, float b, float t) { return Mathf::LerpUnclamped(a, b, t); }
inline Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return Vec2::Lerp(a, b, t); }
inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
inline Color LerpUnclamped(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
} // namespace detail

// Tweens a value read and written through a getter and a setter (float, Vec2, Vec3 or Color).
template <typename T>
class ValueTween final : public Tween {
public:
    ValueTween(std::function<T()> get, std::function<void(T)> set, T to, float duration)
        : Tween(duration), m_get(std::move(get)), m_set(std::move(set)), m_to(to) {}

    // Starts from this value instead of the one the getter gives when the tween begins.
    void SetFrom(T from) { m_from = from; }

protected:
    void Begin() override {
        if (!m_from) m_from = m_get ? m_get() : m_to;
    }
    void Apply(float eased, int cycles) override {
        if (m_set) m_set(detail::LerpUnclamped(*m_from, m_to, eased + static_cast<float>(cycles)));
    }

private:
    std::function<T()> m_get;
    std::function<void(T)> m_set;
    T m_to;
    std::optional<T> m_from;
};

} // namespace engine
