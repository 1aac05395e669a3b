/*
 * Holds the settings and layer matrix shared by the whole program, and answers queries by asking
 * the loaded scenes' worlds in turn. A public query builds a Box2D shape or passes on its ray,
 * ForEachWorld runs a WorldQuery in each world, and the results gather in one list or one best
 * hit. Edits to the matrix keep it symmetric and are followed by RefilterAll on the worlds.
 * Nothing here locks, so calls that change this state must not run beside others that use it.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Box2DUnits.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/WorldQuery.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int LayerCount = 32;
using LayerMasks = std::array<std::uint32_t, LayerCount>;

Physics2DSettings& MutableSettings() {
    // Built on first use, so code running during static initialization can already call it.
    static Physics2DSettings settings;
    return settings;
}

LayerMasks& Masks() {
    // Row n holds the layers that layer n collides with, one bit for each, and starts with every
    // bit set.
    static LayerMasks masks = [] {
        LayerMasks all;
        all.fill(Physics2D::AllLayers);
        return all;
    }();
    return masks;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < LayerCount; }

template <typename Visit>
void ForEachWorld(Visit&& visit) {
    SceneManager* scenes = SceneManager::Instance();
    // Without a scene manager no world is visited, so queries come back empty and refiltering does
    // nothing.
    if (!scenes) return;
    // A scene that has no physics world, or is not fully loaded, is passed over.
    for (Scene* scene : scenes->LoadedScenes())
        if (PhysicsWorld2D* world = scene->FindService<PhysicsWorld2D>(); world && scene->IsLoaded()) visit(*world);
}

void RefilterEverywhere() {
    ForEachWorld([](PhysicsWorld2D& world) { world.RefilterAll(); });
}

// Writes both rows so that the order of the two layers does not matter: for 3 and 5, bit 5 of row
// 3 and bit 3 of row 5. Callers check the range first, since a bad layer would index outside the
// array or shift too far.
void SetCollides(int a, int b, bool collide) {
    LayerMasks& masks = Masks();
    if (collide) {
        masks[a] |= 1u << b;
        masks[b] |= 1u << a;
    } else {
        masks[a] &= ~(1u << b);
        masks[b] &= ~(1u << a);
    }
}

std::vector<Collider2D*> Overlap(const b2Shape& shape, const b2Transform& transform, std::uint32_t layerMask, bool firstOnly) {
    std::vector<Collider2D*> out;
    ForEachWorld([&](PhysicsWorld2D& world) {
        // With firstOnly, the worlds after the first one with a result are still visited but no
        // longer queried.
        if (!firstOnly || out.empty()) WorldQuery(world.Box2D()).Overlap(shape, transform, layerMask, firstOnly, out);
    });
    return out;
}

std::vector<Collider2D*> OverlapCircleShape(Vec2 center, float radius, std::uint32_t layerMask, bool firstOnly) {
    b2CircleShape circle;
    // A negative radius is treated as zero.
    circle.m_radius = ToMeters(std::max(radius, 0.f));
    return Overlap(circle, b2Transform(ToMeters(center), b2Rot(0)), layerMask, firstOnly);
}

std::vector<Collider2D*> OverlapBoxShape(Vec2 center, Vec2 size, float angle, std::uint32_t layerMask, bool firstOnly) {
    constexpr float thinnest = 1e-6f;
    b2PolygonShape box;
    // SetAsBox takes half extents, and a flat box would be a degenerate polygon. A size of (2, 0)
    // therefore gets a half height of 1e-6 metres, and a negative size counts by its absolute
    // value.
    box.SetAsBox(std::max(ToMeters(std::fabs(size.x)) * 0.5f, thinnest), std::max(ToMeters(std::fabs(size.y)) * 0.5f, thinnest));
    return Overlap(box, b2Transform(ToMeters(center), b2Rot(angle * Mathf::Deg2Rad)), layerMask, firstOnly);
}

std::vector<Collider2D*> OverlapPointShape(Vec2 point, std::uint32_t layerMask, bool firstOnly) {
    std::vector<Collider2D*> out;
    ForEachWorld([&](PhysicsWorld2D& world) {
        if (!firstOnly || out.empty()) WorldQuery(world.Box2D()).OverlapPoint(point, layerMask, firstOnly, out);
    });
    return out;
}

Collider2D* First(const std::vector<Collider2D*>& found) { return found.empty() ? nullptr : found.front(); }

} // namespace

const Physics2DSettings& Physics2D::Settings() { return MutableSettings(); }
// No world is told of the change; it shows the next time Settings() is read.
void Physics2D::SetSettings(const Physics2DSettings& settings) { MutableSettings() = settings; }
void Physics2D::SetGravity(Vec2 gravity) { MutableSettings().gravity = gravity; }

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Error("IgnoreLayerCollision: layers are 0 to 31, not {} and {}", layerA, layerB);
        return;
    }
    SetCollides(layerA, layerB, !ignore);
    RefilterEverywhere();
}

// A layer out of range gives false here, because LayersCollide answers true for it.
bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) { return !LayersCollide(layerA, layerB); }

std::uint32_t Physics2D::GetLayerCollisionMask(int layer) { return ValidLayer(layer) ? Masks()[layer] : AllLayers; }

void Physics2D::SetLayerCollisionMask(int layer, std::uint32_t mask) {
    if (!ValidLayer(layer)) {
        Log::Error("SetLayerCollisionMask: layers are 0 to 31, not {}", layer);
        return;
    }
    // Replaces the layer's whole row and its bit in the other rows. For layer 2 with mask 1, layer
    // 2 then collides with layer 0 alone, not even with itself. Refiltering waits until the loop
    // is done, so it runs once rather than 32 times.
    for (int other = 0; other < LayerCount; ++other) SetCollides(layer, other, (mask >> other) & 1u);
    RefilterEverywhere();
}

void Physics2D::ResetLayerCollisions() {
    Masks().fill(AllLayers);
    RefilterEverywhere();
}

// Layers outside 0..31 collide with everything and match no mask.
bool Physics2D::LayersCollide(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return true;
    return (Masks()[layerA] >> layerB) & 1u;
}

// The range check also guards the shift, and makes an invalid layer fail even against AllLayers.
bool Physics2D::InMask(int layer, std::uint32_t mask) { return ValidLayer(layer) && ((mask >> layer) & 1u); }

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
    // A missing collider or a pair of the same collider is ignored without a log entry.
    if (!a || !b || a == b) return;
    Scene* scene = a->GetGameObject()->GetScene();
    if (!scene || scene != b->GetGameObject()->GetScene()) return;  // different worlds never touch
    PhysicsWorld2D::Of(*a->GetGameObject()).IgnoreCollision(*a, *b, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) {
    if (!a || !b) return false;
    // Looking at the first collider's world is enough, as IgnoreCollision refuses pairs from
    // different scenes. Where there is no world, no pair is ignored.
    const PhysicsWorld2D* world = PhysicsWorld2D::Find(*a->GetGameObject());
    return world && world->IsCollisionIgnored(*a, *b);
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask) {
    return OverlapCircleShape(center, radius, layerMask, false);
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask) {
    // Takes the first collider the query reports; no distances are compared here.
    return First(OverlapCircleShape(center, radius, layerMask, true));
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 center, Vec2 size, float angle, std::uint32_t layerMask) {
    return OverlapBoxShape(center, size, angle, layerMask, false);
}

Collider2D* Physics2D::OverlapBox(Vec2 center, Vec2 size, float angle, std::uint32_t layerMask) {
    return First(OverlapBoxShape(center, size, angle, layerMask, true));
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, std::uint32_t layerMask) {
    return OverlapPointShape(point, layerMask, false);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, std::uint32_t layerMask) {
    return First(OverlapPointShape(point, layerMask, true));
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask) {
    RaycastHit2D best;
    // The same best hit is handed to one world after another, so the result is a single hit across
    // scenes rather than one for each.
    ForEachWorld([&](PhysicsWorld2D& world) { WorldQuery(world.Box2D()).Raycast(origin, direction, distance, layerMask, best); });
    return best;
}

RaycastHit2D Physics2D::GetRayIntersection(Vec3 origin, Vec3 direction, float distance, std::uint32_t layerMask) {
    RaycastHit2D best;
    ForEachWorld(
        [&](PhysicsWorld2D& world) { WorldQuery(world.Box2D()).RayIntersection(origin, direction, distance, layerMask, best); });
    return best;
}

void Physics2D::SyncTransforms() {
    ForEachWorld([](PhysicsWorld2D& world) { world.SyncTransforms(); });
}

std::vector<ColliderOutline> Physics2D::ColliderOutlines() {
    std::vector<ColliderOutline> out;
    ForEachWorld([&](PhysicsWorld2D& world) { WorldQuery(world.Box2D()).AppendOutlines(out); });
    return out;
}

} // namespace engine
