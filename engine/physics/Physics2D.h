#pragma once

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/physics/PhysicsEnums.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    float fraction = 0;  // of the cast's length
    explicit operator bool() const { return collider != nullptr; }
};

// A collider's outline in world space, for debug drawing: a closed loop of points.
struct ColliderOutline {
    const Collider2D* collider = nullptr;
    std::vector<Vec2> points;
    bool isTrigger = false;
    RigidbodyType2D bodyType = RigidbodyType2D::Static;
    bool awake = false;
};

struct Physics2DSettings {
    Vec2 gravity{0.f, -9.81f};  // world units per second squared
    int velocityIterations = 8;
    int positionIterations = 3;
    bool queriesHitTriggers = true;
    // Ray casts starting inside a collider hit it at distance zero.
    bool queriesStartInColliders = true;
};

// The physics settings and the queries over every loaded scene's world. Layer masks have bit n
// set for layer n. Lengths are world units, angles degrees.
class Physics2D {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static const Physics2DSettings& Settings();
    static void SetSettings(const Physics2DSettings& settings);
    static Vec2 Gravity() { return Settings().gravity; }
    static void SetGravity(Vec2 gravity);

    // The layer collision matrix: every layer collides with every layer until told otherwise.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static std::uint32_t GetLayerCollisionMask(int layer);
    static void SetLayerCollisionMask(int layer, std::uint32_t mask);
    static void ResetLayerCollisions();
    static bool LayersCollide(int layerA, int layerB);
    static bool InMask(int layer, std::uint32_t mask);

    // Keeps two colliders from touching until called again with ignore = false.
    static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);

    static std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask = AllLayers);
    static Collider2D* OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapBoxAll(Vec2 center, Vec2 size, float angle, std::uint32_t layerMask = AllLayers);
    static Collider2D* OverlapBox(Vec2 center, Vec2 size, float angle, std::uint32_t layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, std::uint32_t layerMask = AllLayers);
    static Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask = AllLayers);
    // The nearest hit along the ray; an empty hit when nothing is in the way.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = Infinity,
                                std::uint32_t layerMask = AllLayers);
    // A ray through the 2D world as seen in 3D: each collider lies at its object's z, and the ray
    // hits the first collider it meets where it crosses that plane.
    static RaycastHit2D GetRayIntersection(Vec3 origin, Vec3 direction, float distance = Infinity,
                                           std::uint32_t layerMask = AllLayers);

    // Queries see the bodies as of the last step; this moves them to their transforms now.
    static void SyncTransforms();
    static std::vector<ColliderOutline> ColliderOutlines();
};

} // namespace engine
