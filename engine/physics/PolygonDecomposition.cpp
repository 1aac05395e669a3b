/*
 * Turns an outline into convex, counter-clockwise pieces of limited size. DecomposePolygon cleans
 * the points and fixes their winding, then returns the outline whole when it is already convex and
 * small enough; otherwise Triangulate cuts it up and MergeConvex glues neighbours together again.
 * In between, polygons are lists of indices into the cleaned points, so a shared edge is found by
 * comparing indices, not coordinates. The corner tests read a left turn as convex, so the winding
 * must be settled before they run.
 */
#include "engine/physics/PolygonDecomposition.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

using Polygon = std::vector<std::size_t>;  // indices into the cleaned outline

// Positive when o, a, b turn left, negative when they turn right, zero on a line; the size is
// twice the triangle's area. (0,0), (1,0), (0,1) gives 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Sums the cross products of successive points. Counter-clockwise outlines come out positive: the
// unit square sums to 2 and returns 1.
float SignedArea(const std::vector<Vec2>& points) {
    float area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area * 0.5f;
}

// Drops repeated points and points on a straight line between their neighbours.
std::vector<Vec2> Clean(const std::vector<Vec2>& outline, float epsilon) {
    std::vector<Vec2> points;
    for (const Vec2& p : outline)
        if (points.empty() || (p - points.back()).SqrLength() > epsilon * epsilon) points.push_back(p);
    while (points.size() > 1 && (points.front() - points.back()).SqrLength() <= epsilon * epsilon) points.pop_back();
    // Removing a point gives its neighbours new neighbours, so the scan starts over until a full
    // pass removes nothing.
    bool removed = true;
    while (removed && points.size() >= 3) {
        removed = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2& prev = points[(i + points.size() - 1) % points.size()];
            const Vec2& next = points[(i + 1) % points.size()];
            float span = (next - prev).Length();
            // The cross product equals the span times the point's distance from the line
            // prev-next, so this compares that distance with epsilon. The inner maximum keeps the
            // bound above zero when prev and next coincide, as at the tip of a spike.
            if (std::fabs(Cross(prev, points[i], next)) <= epsilon * std::max(span, epsilon)) {
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
    }
    return points;
}

// Expects a counter-clockwise triangle. Points on its border count as inside, so a vertex touching
// a candidate ear blocks it.
bool InsideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Each round cuts one corner off, so n points give n - 2 triangles when no round fails.
std::vector<Polygon> Triangulate(const std::vector<Vec2>& points) {
    std::vector<Polygon> triangles;
    Polygon remaining(points.size());
    std::iota(remaining.begin(), remaining.end(), 0);
    while (remaining.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < remaining.size() && !clipped; ++i) {
            std::size_t prev = remaining[(i + remaining.size() - 1) % remaining.size()];
            std::size_t cur = remaining[i];
            std::size_t next = remaining[(i + 1) % remaining.size()];
            if (Cross(points[prev], points[cur], points[next]) <= 0) continue;  // reflex corner
            bool ear = true;
            for (std::size_t other : remaining) {
                if (other == prev || other == cur || other == next) continue;
                if (InsideTriangle(points[other], points[prev], points[cur], points[next])) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            triangles.push_back({prev, cur, next});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        // Without this exit, a round that finds no ear would repeat forever on the same corners.
        if (!clipped) {
            Log::Warn("PolygonCollider2D: the outline crosses itself; part of it is left out");
            return triangles;
        }
    }
    triangles.push_back(remaining);
    return triangles;
}

bool IsConvex(const Polygon& polygon, const std::vector<Vec2>& points) {
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2& a = points[polygon[i]];
        const Vec2& b = points[polygon[(i + 1) % polygon.size()]];
        const Vec2& c = points[polygon[(i + 2) % polygon.size()]];
        // Zero passes: merging triangles may leave a straight corner, which still counts as
        // convex.
        if (Cross(a, b, c) < 0) return false;
    }
    return true;
}

// Joins p and q along an edge that p runs u->v and q runs v->u; empty when they share none.
Polygon Join(const Polygon& p, const Polygon& q) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        std::size_t u = p[i], v = p[(i + 1) % p.size()];
        for (std::size_t j = 0; j < q.size(); ++j) {
            if (q[j] != v || q[(j + 1) % q.size()] != u) continue;
            Polygon joined;
            // Joining {0,1,2} and {0,2,3} finds the edge 2->0 in the first and 0->2 in the second;
            // this loop yields 0,1,2 and the next adds 3.
            for (std::size_t k = 0; k < p.size(); ++k) joined.push_back(p[(i + 1 + k) % p.size()]);  // v ... u
            for (std::size_t k = 2; k < q.size(); ++k) joined.push_back(q[(j + k) % q.size()]);      // after u, before v
            return joined;
        }
    }
    return {};
}

void MergeConvex(std::vector<Polygon>& polygons, const std::vector<Vec2>& points, std::size_t maxVertices) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t a = 0; a < polygons.size() && !merged; ++a) {
            for (std::size_t b = a + 1; b < polygons.size() && !merged; ++b) {
                // The two shared vertices count once: with a limit of 8, sizes 5 and 5 fit
                // exactly, while 5 and 6 would make 9.
                if (polygons[a].size() + polygons[b].size() - 2 > maxVertices) continue;
                Polygon joined = Join(polygons[a], polygons[b]);
                if (joined.empty() || !IsConvex(joined, points)) continue;
                polygons[a] = std::move(joined);
                // b lies after a, so erasing it leaves the joined polygon in place. The scan then
                // restarts, because the larger polygon may have new partners.
                polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(b));
                merged = true;
            }
        }
    }
}

} // namespace

std::vector<std::vector<Vec2>> DecomposePolygon(const std::vector<Vec2>& outline, std::size_t maxVertices) {
    float extent = 0;
    for (const Vec2& p : outline) extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    // The tolerance grows with the largest coordinate: 200 gives 0.002, while anything up to 1
    // gives 0.00001.
    std::vector<Vec2> points = Clean(outline, std::max(extent, 1.f) * 1e-5f);
    if (points.size() < 3) return {};
    if (SignedArea(points) < 0) std::reverse(points.begin(), points.end());

    Polygon all(points.size());
    std::iota(all.begin(), all.end(), 0);
    std::vector<Polygon> polygons;
    if (all.size() <= maxVertices && IsConvex(all, points)) {
        polygons.push_back(all);
    } else {
        polygons = Triangulate(points);
        MergeConvex(polygons, points, maxVertices);
    }

    std::vector<std::vector<Vec2>> pieces;
    for (const Polygon& polygon : polygons) {
        std::vector<Vec2> piece;
        for (std::size_t index : polygon) piece.push_back(points[index]);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

} // namespace engine
