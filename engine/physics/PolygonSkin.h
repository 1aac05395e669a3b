#pragma once

#include <box2d/box2d.h>

namespace engine {

// Box2D keeps polygons a skin (b2_polygonRadius, two linear slops) apart, and a resting shape ends
// up to a slop inside the other's skin. Colliders move polygon edges in by this much, so that shapes
// at rest meet on their outlines as drawn, give or take a slop (0.1 world units).
inline constexpr float PolygonInset = 1.75f * b2_linearSlop;

// Moves each edge of a convex counter-clockwise polygon in by `distance` (out when negative).
// Returns false, leaving the points as they were, when the polygon is too small for that.
bool OffsetPolygonEdges(b2Vec2* vertices, int count, float distance);

} // namespace engine
