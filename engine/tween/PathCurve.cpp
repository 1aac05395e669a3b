/*
 * Turns a list of points into samples and a matching list of running distances, then finds
 * positions and headings by distance travelled. The constructor fills both lists once, and the
 * queries only read them. PieceAt links a distance to a pair of neighbouring samples for PointAt
 * and DirectionAt.
 */
#include "engine/tween/PathCurve.h"

#include "engine/core/Mathf.h"

#include <algorithm>

namespace engine {

namespace {
// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend between them.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f;
}
} // namespace

PathCurve::PathCurve(const std::vector<Vec3>& points, PathType type, int resolution) {
    if (type == PathType::Linear || points.size() < 3) {
        m_samples = points;
    } else {
        resolution = std::max(1, resolution);
        const std::size_t n = points.size();
        // The ends are extended by mirroring, so the curve starts and ends heading along its first and last segment.
        auto at = [&](std::ptrdiff_t i) {
            if (i < 0) return points[0] * 2 - points[1];
            if (i >= static_cast<std::ptrdiff_t>(n)) return points[n - 1] * 2 - points[n - 2];
            return points[static_cast<std::size_t>(i)];
        };
        m_samples.push_back(points.front());
        for (std::ptrdiff_t i = 0; i + 1 < static_cast<std::ptrdiff_t>(n); ++i) {
            // Starts at 1 because the segment's first point is already the last sample. Three
            // points at resolution 10 give 1 + 2 * 10 = 21 samples.
            for (int step = 1; step <= resolution; ++step)
                m_samples.push_back(CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), static_cast<float>(step) / resolution));
        }
    }
    m_lengths.reserve(m_samples.size());
    float total = 0;
    for (std::size_t i = 0; i < m_samples.size(); ++i) {
        if (i > 0) total += Vec3::Distance(m_samples[i - 1], m_samples[i]);
        m_lengths.push_back(total);
    }
}

// Needs at least two samples, which both callers check first; with fewer, size() - 2 would wrap
// around.
std::size_t PathCurve::PieceAt(float distance) const {
    // The piece [i, i + 1] that holds `distance`.
    auto it = std::upper_bound(m_lengths.begin(), m_lengths.end(), distance);
    // With lengths 0, 3, 3, 7 a distance of 3 gives piece 2, past the one without length. A
    // distance of 7 gives 3, which the min below brings back to the last piece, 2.
    std::size_t i = it == m_lengths.begin() ? 0 : static_cast<std::size_t>(it - m_lengths.begin()) - 1;
    return std::min(i, m_samples.size() - 2);
}

Vec3 PathCurve::PointAt(float fraction) const {
    if (m_samples.size() < 2 || Length() <= 0) return Start();
    // Eases that overshoot go past the ends along the first and last piece.
    float distance = fraction * Length();
    // Only the lookup is clamped. On a path of length 10 whose last piece starts at 8, fraction
    // 1.1 gives distance 11 and t = 1.5.
    std::size_t i = PieceAt(Mathf::Clamp(distance, 0, Length()));
    float piece = m_lengths[i + 1] - m_lengths[i];
    float t = piece > 0 ? (distance - m_lengths[i]) / piece : 0;
    return Vec3::Lerp(m_samples[i], m_samples[i + 1], t);
}

Vec2 PathCurve::DirectionAt(float fraction) const {
    if (m_samples.size() < 2 || Length() <= 0) return {};
    // Clamped fully, so an overshooting ease keeps the heading of the end piece.
    std::size_t i = PieceAt(Mathf::Clamp(fraction, 0, 1) * Length());
    while (i + 2 < m_samples.size() && m_lengths[i + 1] == m_lengths[i]) ++i;
    return (m_samples[i + 1] - m_samples[i]).xy().Normalized();
}

} // namespace engine
