/*
 * Gathers helpers for the flight scene: converting a world position for the canvas, switching
 * collisions within a group of bodies, fitting out obstacles and pushing bodies away from a blast.
 * They hold no state of their own and work directly on the objects passed in.
 */
#include "game/skydrift/ExtensionMethods.h"

#include "game/skydrift/CEnemyBase.h"
#include "game/skydrift/CStaticValues.h"
#include "game/skydrift/PhysicsLayers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace Skydrift::ExtensionMethods {

engine::Vec2 ToUiValue(float x, float y) {
    // The axes swap here: world (0, 0) lands at x 0 and half of baseHeight, and a growing world x
    // lowers the result's y.
    return {y / CStaticValues::mainCamSizeValue, CStaticValues::baseHeight / 2 - x / CStaticValues::mainCamSizeValue};
}

void IgnoreCollisionForAll(const std::vector<engine::Rigidbody2D*>& bodies, bool ignore) {
    if (bodies.size() < 3) return;
    std::vector<std::size_t> positions(bodies.size());
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
    // Combinations of positions, not of bodies: three bodies give the pairs 0-1, 0-2 and 1-2, each
    // visited once.
    for (const auto& pair : GetCombinations(positions, 2)) {
        auto* a = bodies[pair[0]]->GetComponent<engine::Collider2D>();
        auto* b = bodies[pair[1]]->GetComponent<engine::Collider2D>();
        if (a && b) engine::Physics2D::IgnoreCollision(a, b, ignore);
    }
}

void CommonComponents(engine::GameObject* obj) {
    if (obj->Layer() != PhysicsLayers::Wall) obj->SetLayer(PhysicsLayers::Obstacle);
    if (!obj->GetComponent<engine::Rigidbody2D>()) obj->AddComponent<engine::Rigidbody2D>();
    if (!obj->GetComponent<engine::SpriteRenderer>()) obj->AddComponent<engine::SpriteRenderer>();
    // A collider of another shape also counts as present and is kept.
    if (!obj->GetComponent<engine::Collider2D>()) obj->AddComponent<engine::PolygonCollider2D>();
}

void AddObstacleComponents(engine::GameObject* obj) {
    // The pieces first: the enemy behaviour sets itself up from them the moment it is added.
    CommonComponents(obj);
    if (!obj->GetComponent<CEnemyBase>()) obj->AddComponent<CEnemyBase>();
}

void AddExplosionForce(engine::Rigidbody2D* body, float explosionForce, engine::Vec3 explosionPosition, float explosionRadius) {
    engine::Vec2 position = body->Position();
    // The z difference counts towards the distance, although the push itself has just x and y.
    engine::Vec3 d = engine::Vec3(position.x, position.y, body->GetTransform()->Position().z) - explosionPosition;
    float distance = d.Length();
    float f = 2 - distance / explosionRadius;
    if (f < 0) f = 1;
    // A body exactly at the centre has no direction to go, so it gets a zero impulse; the test
    // also avoids dividing by zero.
    engine::Vec2 direction = distance > 0 ? engine::Vec2(d.x, d.y) / distance : engine::Vec2{};
    body->AddForce(direction * explosionForce * f, engine::ForceMode2D::Impulse);
}

} // namespace Skydrift::ExtensionMethods
