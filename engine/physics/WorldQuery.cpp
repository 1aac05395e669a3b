/*
 * Answers overlap, point and ray queries on a Box2D world in world units, and lists fixture
 * outlines. A query collects candidate fixtures, filters them through Accepts and then tests the
 * real shape; its callback returns true to continue and false to stop. Overlap queries append to
 * out, and ray queries replace best only with a nearer hit, so results of several calls can be
 * gathered in the same variable.
 */
#include "engine/physics/WorldQuery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Box2DQuery.h"
#include "engine/physics/Box2DUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonSkin.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Rays without an end stop here (world units).
constexpr float LongestRay = 100000.f;
constexpr int CircleOutlineSegments = 24;

// Takes the corners in any order. The margin gives the box some area even when a equals b, as for
// a point query.
b2AABB BoxAround(b2Vec2 a, b2Vec2 b) {
    b2AABB box;
    box.lowerBound = b2Min(a, b) - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = b2Max(a, b) + b2Vec2(b2_linearSlop, b2_linearSlop);
    return box;
}

// A collider can own several fixtures, such as the convex pieces of a polygon, and would otherwise
// be reported once for each. Colliders already in the list on entry are skipped too.
bool Listed(const std::vector<Collider2D*>& out, const Collider2D* collider) {
    return std::find(out.begin(), out.end(), collider) != out.end();
}

void Offer(RaycastHit2D& best, const RaycastHit2D& hit) {
    // On equal distances the earlier hit stays.
    if (!best || hit.distance < best.distance) best = hit;
}

} // namespace

bool WorldQuery::Accepts(const b2Fixture& fixture, std::uint32_t layerMask) const {
    const Collider2D* collider = Collider2D::Of(fixture);
    // The destroyed check comes first, so the game object of a destroyed collider is not asked for
    // its layer.
    if (collider->IsDestroyed() || !Physics2D::InMask(collider->GetGameObject()->Layer(), layerMask)) return false;
    return Physics2D::Settings().queriesHitTriggers || !fixture.IsSensor();
}

void WorldQuery::Overlap(const b2Shape& shape, const b2Transform& transform, std::uint32_t layerMask, bool firstOnly,
                         std::vector<Collider2D*>& out) const {
    b2AABB box;
    shape.ComputeAABB(&box, transform, 0);
    QueryFixtures(m_world, box, [&](b2Fixture* fixture) {
        Collider2D* collider = Collider2D::Of(*fixture);
        if (!Accepts(*fixture, layerMask) || Listed(out, collider)) return true;
        // The query only matched bounding boxes, so the actual shapes are compared here; a
        // diagonal shape leaves much of its box empty.
        if (!b2TestOverlap(&shape, 0, fixture->GetShape(), 0, transform, fixture->GetBody()->GetTransform())) return true;
        out.push_back(collider);
        return !firstOnly;
    });
}

void WorldQuery::OverlapPoint(Vec2 point, std::uint32_t layerMask, bool firstOnly, std::vector<Collider2D*>& out) const {
    const b2Vec2 p = ToMeters(point);
    QueryFixtures(m_world, BoxAround(p, p), [&](b2Fixture* fixture) {
        Collider2D* collider = Collider2D::Of(*fixture);
        if (!Accepts(*fixture, layerMask) || Listed(out, collider) || !ContainsPoint(*fixture, p)) return true;
        out.push_back(collider);
        return !firstOnly;
    });
}

void WorldQuery::Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask, RaycastHit2D& best) const {
    const Vec2 unit = direction.Normalized();
    // Written as a negation so that a NaN distance is refused along with negative ones.
    if (unit.SqrLength() == 0 || !(distance >= 0)) return;
    // The ray needs a finite end point, so an infinite distance is cut to LongestRay.
    const float length = std::isfinite(distance) ? distance : LongestRay;

    if (Physics2D::Settings().queriesStartInColliders) {
        std::vector<Collider2D*> inside;
        // Box2D's ray cast does not report a shape that contains the origin, so this case needs
        // its own test. The hit has distance 0 and a normal facing back along the ray.
        OverlapPoint(origin, layerMask, true, inside);
        if (!inside.empty()) {
            Offer(best, RaycastHit2D{inside.front(), origin, -unit, 0.f, 0.f});
            return;
        }
    }
    // Box2D requires a ray of nonzero length, and the hit fraction below divides by it.
    if (length <= 0) return;

    struct Callback final : b2RayCastCallback {
        const WorldQuery& query;
        std::uint32_t mask;
        b2Vec2 direction;
        float length;  // metres
        RaycastHit2D hit;
        Callback(const WorldQuery& q, std::uint32_t m, b2Vec2 d, float l) : query(q), mask(m), direction(d), length(l) {}
        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            if (!query.Accepts(*fixture, mask)) return -1;  // look past it
            float reached = fraction * length;
            // The stored polygon is smaller than its outline by PolygonInset, so the hit is moved
            // back along the ray by the inset over the cosine of the impact angle. Head-on that is
            // one inset; at 60 degrees from the normal, cosine 0.5, it is two. The 0.1 floor caps
            // it at ten for grazing rays, and the outer maximum keeps the hit from falling behind
            // the origin.
            if (fixture->GetType() == b2Shape::e_polygon)  // Box2D's ray meets the polygon inside its outline
                reached = std::max(0.f, reached - PolygonInset / std::max(-b2Dot(normal, direction), 0.1f));
            hit = RaycastHit2D{Collider2D::Of(*fixture), ToUnits(point - (fraction * length - reached) * direction),
                               {normal.x, normal.y}, ToUnits(reached), reached / length};
            // Shortens the ray to this hit, so later reports can only be nearer and the last one
            // stored is the nearest. The uncorrected fraction is returned, since it refers to
            // Box2D's own shapes.
            return fraction;
        }
    } callback(*this, layerMask, b2Vec2(unit.x, unit.y), ToMeters(length));
    m_world.RayCast(&callback, ToMeters(origin), ToMeters(origin + unit * length));
    if (callback.hit) Offer(best, callback.hit);
}

// Treats each collider as a flat figure at its transform's z and finds where the ray crosses that
// plane.
void WorldQuery::RayIntersection(Vec3 origin, Vec3 direction, float distance, std::uint32_t layerMask,
                                 RaycastHit2D& best) const {
    const float directionLength = direction.Length();
    if (directionLength == 0 || !(distance >= 0)) return;
    const Vec3 unit = direction / directionLength;
    // The division by unit.z below would blow up for such a ray.
    if (std::fabs(unit.z) < 1e-6f) {  // runs within a plane: an ordinary ray cast
        Raycast(origin.xy(), unit.xy(), distance, layerMask, best);
        return;
    }
    const float length = std::isfinite(distance) ? distance : LongestRay;
    const Vec3 end = origin + unit * length;
    // The box spans the ray's whole path seen along z, so no fixture it could cross is missed.
    QueryFixtures(m_world, BoxAround(ToMeters(origin.xy()), ToMeters(end.xy())), [&](b2Fixture* fixture) {
        if (!Accepts(*fixture, layerMask)) return true;
        Collider2D* collider = Collider2D::Of(*fixture);
        // Solves origin.z + t * unit.z = z. From z = -8 along (0.6, 0, 0.8), a collider at z = 0
        // gives t = 10, so the crossing lies 6 to the right of the origin.
        const float t = (collider->GetTransform()->Position().z - origin.z) / unit.z;
        if (t < 0 || t > length) return true;
        const Vec2 point = (origin + unit * t).xy();
        if (ContainsPoint(*fixture, ToMeters(point))) Offer(best, RaycastHit2D{collider, point, {}, t, t / length});
        // Fixtures come in no depth order, so the search goes on after a hit and Offer keeps the
        // nearest.
        return true;
    });
}

// Writes one outline per fixture, so a collider made of several pieces appears several times.
void WorldQuery::AppendOutlines(std::vector<ColliderOutline>& out) const {
    for (const b2Body* body = m_world.GetBodyList(); body; body = body->GetNext()) {
        const b2Transform& transform = body->GetTransform();
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            ColliderOutline outline;
            outline.collider = Collider2D::Of(*fixture);
            outline.isTrigger = fixture->IsSensor();
            outline.bodyType = body->GetType() == b2_dynamicBody     ? RigidbodyType2D::Dynamic
                               : body->GetType() == b2_kinematicBody ? RigidbodyType2D::Kinematic
                                                                     : RigidbodyType2D::Static;
            outline.awake = body->IsAwake();
            if (fixture->GetType() == b2Shape::e_circle) {
                const auto& circle = *static_cast<const b2CircleShape*>(fixture->GetShape());
                const b2Vec2 center = b2Mul(transform, circle.m_p);
                // Points lie 360 / 24 = 15 degrees apart. The first is not repeated at the end, so
                // a drawer must close the loop.
                for (int i = 0; i < CircleOutlineSegments; ++i) {
                    const float angle = 2 * b2_pi * static_cast<float>(i) / CircleOutlineSegments;
                    outline.points.push_back(ToUnits(center + circle.m_radius * b2Vec2(std::cos(angle), std::sin(angle))));
                }
            } else {
                // The cast relies on every fixture that is not a circle being a polygon.
                const auto& polygon = *static_cast<const b2PolygonShape*>(fixture->GetShape());
                b2Vec2 vertices[b2_maxPolygonVertices];
                // Copied because OffsetPolygonEdges works in place and the simulated shape must
                // stay inset.
                std::copy(polygon.m_vertices, polygon.m_vertices + polygon.m_count, vertices);
                OffsetPolygonEdges(vertices, polygon.m_count, -PolygonInset);  // back to the outline as drawn
                for (int i = 0; i < polygon.m_count; ++i) outline.points.push_back(ToUnits(b2Mul(transform, vertices[i])));
            }
            out.push_back(std::move(outline));
        }
    }
}

} // namespace engine
