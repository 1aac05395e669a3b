#pragma once

#include "engine/core/Vec2.h"

#include <cstddef>
#include <vector>

namespace engine {

// Splits a simple polygon outline (either winding) into convex pieces of at most `maxVertices`
// vertices each, wound counter-clockwise: ear clipping, then merging neighbouring triangles while
// the result stays convex (Hertel-Mehlhorn). Duplicate and collinear points are dropped; a
// self-crossing outline yields the pieces found before the crossing stopped the clipping.
std::vector<std::vector<Vec2>> DecomposePolygon(const std::vector<Vec2>& outline, std::size_t maxVertices);

} // namespace engine
