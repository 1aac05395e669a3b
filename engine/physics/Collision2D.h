#pragma once

#include "engine/core/Vec2.h"

#include <vector>

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct ContactPoint2D {
    Vec2 point;              // world position
    Vec2 normal;             // unit normal pointing from the other collider towards this one
    float separation = 0;    // negative while the shapes overlap
    float normalImpulse = 0;
    float tangentImpulse = 0;
};

// A collision as one of its two sides sees it; the pointers are valid during the callback.
// As in common engines, `collider` is the other side and `otherCollider` this side.
struct Collision2D {
    Collider2D* collider = nullptr;         // the other collider
    Collider2D* otherCollider = nullptr;    // the collider whose object receives the call
    Rigidbody2D* rigidbody = nullptr;       // the other collider's body; null for a static collider
    Rigidbody2D* otherRigidbody = nullptr;  // this side's body
    GameObject* gameObject = nullptr;       // the other collider's object
    std::vector<ContactPoint2D> contacts;   // empty on exit
    Vec2 relativeVelocity;                  // the other body's velocity minus this one's
};

} // namespace engine
