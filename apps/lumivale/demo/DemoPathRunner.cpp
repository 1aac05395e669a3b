/*
 * Collects the waypoint positions once at start and hands them to an endless back-and-forth tween,
 * so waypoints moved later have no effect.
 */
#include "apps/lumivale/demo/DemoPathRunner.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace lumivale {

using namespace engine;

void DemoPathRunner::Fields(FieldVisitor& v) {
    v.Field("waypoints", waypoints);
    v.Field("speed", speed);
    v.Field("curve", curve);
    v.Field("ease", ease);
}

void DemoPathRunner::Start() {
    std::vector<Vec3> points;
    for (const auto& waypoint : waypoints) {
        // The first empty entry ends the path: A, B, empty, C runs between A and B only.
        if (!waypoint) break;
        points.push_back(waypoint->LocalPosition());
    }
    // A path needs two points to have any length.
    if (points.size() < 2) return;
    PathOptions options;
    options.type = curve ? PathType::CatmullRom : PathType::Linear;
    options.local = true;
    options.orientToPath = true;
    Tweens::PathAtSpeed(GetTransform(), points, speed, options).SetEase(ease).SetLoops(-1, LoopType::Yoyo);
}

} // namespace lumivale
