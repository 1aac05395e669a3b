/*
 * Moves a transform along a PathCurve as a kind of Tween. The base class calls Begin once, when
 * any delay is over, and the curve is built there; Apply then places the object and may turn it,
 * and relies on that curve being present.
 */
#include "engine/tween/PathTween.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace engine {

PathTween::PathTween(Transform* transform, std::vector<Vec3> points, PathOptions options, float durationOrSpeed, bool speedBased)
    : Tween(speedBased ? 0.f : durationOrSpeed), m_transform(transform), m_points(std::move(points)), m_options(options),
      m_speed(speedBased ? durationOrSpeed : 0.f), m_speedBased(speedBased) {
    SetTarget(transform);
}

void PathTween::Begin() {
    if (m_options.startFromCurrent) {
        // Read at the start of the movement, not at construction, so changes made during a delay
        // count.
        Vec3 current = m_options.local ? m_transform->LocalPosition() : m_transform->Position();
        m_points.insert(m_points.begin(), current);
    }
    m_curve.emplace(m_points, m_options.type, m_options.resolution);
    if (!m_speedBased) return;
    // A path of length 12 at speed 4 lasts 3 seconds. Otherwise the duration stays at the 0 given
    // to the base.
    if (m_speed > 0) SetDuration(m_curve->Length() / m_speed);
    else Log::Warn("a path tween needs a speed above 0, not {}; it jumps to its end", m_speed);
}

void PathTween::Apply(float eased, int cycles) {
    // Each finished cycle shifts the path by its start-to-end offset: with an offset of 5, cycle 2
    // adds 10.
    Vec3 position = m_curve->PointAt(eased) + (m_curve->End() - m_curve->Start()) * static_cast<float>(cycles);
    if (m_options.local) m_transform->SetLocalPosition(position);
    else m_transform->SetPosition(position);
    if (!m_options.orientToPath) return;
    Vec2 heading = m_curve->DirectionAt(eased);
    if (RunningBackwards()) heading = -heading;
    // With no heading there is no angle to take, so the rotation is left alone.
    if (heading.SqrLength() == 0) return;
    float degrees = std::atan2(heading.y, heading.x) * Mathf::Rad2Deg;
    if (m_options.local) m_transform->SetLocalRotation(degrees);
    else m_transform->SetRotation(degrees);
}

} // namespace engine
