/*
 * Shifts the edges of a convex polygon along their normals and rebuilds each corner where two
 * shifted edges meet. Results gather in a local buffer and are copied back only after every edge
 * passes the check, and count must not exceed b2_maxPolygonVertices.
 */
#include "engine/physics/PolygonSkin.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool OffsetPolygonEdges(b2Vec2* vertices, int count, float distance) {
    b2Vec2 moved[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) {
        const b2Vec2& prev = vertices[(i + count - 1) % count];
        const b2Vec2& cur = vertices[i];
        const b2Vec2& next = vertices[(i + 1) % count];
        b2Vec2 n1 = b2Cross(1.f, cur - prev);  // inward normals of a counter-clockwise polygon
        b2Vec2 n2 = b2Cross(1.f, next - cur);
        n1.Normalize();
        n2.Normalize();
        const float det = b2Cross(n1, n2);
        if (std::fabs(det) < b2_epsilon) {
            // Opposite normals mean the outline folds back on itself, so the moved edges have no
            // meeting point.
            if (b2Dot(n1, n2) < 0) return false;
            moved[i] = cur + distance * n1;  // a straight corner
            continue;
        }
        // The corner where both edges, moved in, meet.
        const float d1 = b2Dot(n1, cur) + distance;
        const float d2 = b2Dot(n2, cur) + distance;
        // Solves n1·x = d1 and n2·x = d2. A corner at the origin with normals (0,1) and (-1,0)
        // moved by 0.1 lands on (-0.1, 0.1).
        moved[i] = (1.f / det) * b2Vec2(d1 * n2.y - d2 * n1.y, n1.x * d2 - n2.x * d1);
    }
    for (int i = 0; i < count; ++i) {
        const b2Vec2 before = vertices[(i + 1) % count] - vertices[i];
        const b2Vec2 after = moved[(i + 1) % count] - moved[i];
        if (b2Dot(before, after) < b2_linearSlop * b2_linearSlop) return false;  // an edge vanished or turned
    }
    std::copy(moved, moved + count, vertices);
    return true;
}

} // namespace engine
