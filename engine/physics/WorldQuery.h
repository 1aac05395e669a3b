#pragma once

#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace engine {

class Collider2D;

// Shape, point and ray queries over one Box2D world, in world units. Destroyed colliders, layers
// outside the mask and (unless the settings say otherwise) triggers are skipped.
class WorldQuery {
public:
    explicit WorldQuery(const b2World& world) : m_world(world) {}

    // Appends the colliders overlapping the shape (in metres) that are not listed yet.
    void Overlap(const b2Shape& shape, const b2Transform& transform, std::uint32_t layerMask, bool firstOnly,
                 std::vector<Collider2D*>& out) const;
    void OverlapPoint(Vec2 point, std::uint32_t layerMask, bool firstOnly, std::vector<Collider2D*>& out) const;
    // A hit nearer than `best` (or any hit when `best` is empty) replaces it.
    void Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask, RaycastHit2D& best) const;
    void RayIntersection(Vec3 origin, Vec3 direction, float distance, std::uint32_t layerMask, RaycastHit2D& best) const;
    void AppendOutlines(std::vector<ColliderOutline>& out) const;

private:
    bool Accepts(const b2Fixture& fixture, std::uint32_t layerMask) const;

    const b2World& m_world;
};

} // namespace engine
