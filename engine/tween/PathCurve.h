#pragma once

#include "engine/core/Vec3.h"

#include <vector>

namespace engine {

enum class PathType {
    Linear,      // straight segments between the points
    CatmullRom,  // a smooth curve through the points
};

// A path through points, sampled into straight pieces so that it can be followed at constant speed.
class PathCurve {
public:
    // `resolution`: pieces per segment of a curve (at least 1; straight paths need none).
    PathCurve(const std::vector<Vec3>& points, PathType type, int resolution);

    float Length() const { return m_lengths.empty() ? 0.f : m_lengths.back(); }
    // The point at `fraction` (0..1) of the length.
    Vec3 PointAt(float fraction) const;
    // The unit direction of travel at `fraction` (zero for a path without length).
    Vec2 DirectionAt(float fraction) const;
    Vec3 Start() const { return m_samples.empty() ? Vec3{} : m_samples.front(); }
    Vec3 End() const { return m_samples.empty() ? Vec3{} : m_samples.back(); }

private:
    std::size_t PieceAt(float distance) const;

    std::vector<Vec3> m_samples;
    std::vector<float> m_lengths;  // distance from the start to each sample
};

} // namespace engine
