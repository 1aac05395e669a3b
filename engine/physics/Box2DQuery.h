#pragma once

#include <box2d/box2d.h>

#include <utility>

namespace engine {

// Calls `visit(b2Fixture*)` for every fixture whose bounding box may overlap `box`; the visit
// returns false to stop early.
template <typename Visit>
void QueryFixtures(const b2World& world, const b2AABB& box, Visit&& visit) {
    struct Callback final : b2QueryCallback {
        explicit Callback(Visit& v) : visit(v) {}
        bool ReportFixture(b2Fixture* fixture) override { return visit(fixture); }
        Visit& visit;
    } callback(visit);
    world.QueryAABB(&callback, box);
}

// Whether the point lies in the fixture, its skin included (TestPoint leaves the skin out).
inline bool ContainsPoint(const b2Fixture& fixture, const b2Vec2& point) {
    b2CircleShape dot;
    dot.m_radius = 0;
    return b2TestOverlap(&dot, 0, fixture.GetShape(), 0, b2Transform(point, b2Rot(0)), fixture.GetBody()->GetTransform());
}

} // namespace engine
