#pragma once

#include "engine/tween/PathCurve.h"
#include "engine/tween/Tween.h"

#include <optional>
#include <vector>

namespace engine {

class Transform;

struct PathOptions {
    PathType type = PathType::Linear;
    int resolution = 10;             // pieces per segment of a Catmull-Rom curve
    bool local = false;              // points (and the movement) in the parent's space
    bool orientToPath = false;       // turns the object to face where it goes
    bool startFromCurrent = false;   // the path begins at the object's position, then goes through the points
};

// Moves a transform along a path at constant speed over the path's length (eased as a whole).
class PathTween final : public Tween {
public:
    // With `speedBased`, `durationOrSpeed` is units per second and the duration follows from the length.
    PathTween(Transform* transform, std::vector<Vec3> points, PathOptions options, float durationOrSpeed, bool speedBased);

protected:
    void Begin() override;
    void Apply(float eased, int cycles) override;

private:
    Transform* m_transform;
    std::vector<Vec3> m_points;
    PathOptions m_options;
    float m_speed;
    bool m_speedBased;
    std::optional<PathCurve> m_curve;
};

} // namespace engine
