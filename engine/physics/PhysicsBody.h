#pragma once

#include "engine/core/Affine2D.h"
#include "engine/physics/PhysicsEnums.h"
#include "engine/physics/TransformWatch.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace engine {

class Collider2D;
class GameObject;
class PhysicsWorld2D;
class Rigidbody2D;

// A Box2D body and the object whose transform it follows. A Rigidbody2D owns one; so does a
// collider without any body (then it is static). The body's frame is the object's world position
// and rotation; the object's scale (and any shear from its parents) goes into the shapes.
class PhysicsBody {
public:
    PhysicsBody(PhysicsWorld2D& world, GameObject& object, Rigidbody2D* rigidbody);
    // Detaches the colliders and destroys the Box2D body, and the joints on it with it.
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    static PhysicsBody& Of(const b2Body& body) { return *reinterpret_cast<PhysicsBody*>(const_cast<b2Body&>(body).GetUserData().pointer); }
    // Shape matrices this close give the same shapes.
    static bool SameShape(const Affine2D& a, const Affine2D& b);

    b2Body& Box2D() const { return *m_body; }
    PhysicsWorld2D& World() const { return m_world; }
    GameObject& Object() const { return m_object; }
    Rigidbody2D* Rigidbody() const { return m_rigidbody; }
    RigidbodyType2D Type() const;
    // The object's scale in the body's frame (no translation, no rotation).
    const Affine2D& ShapeMatrix() const { return m_shapeMatrix; }
    const std::vector<Collider2D*>& Colliders() const { return m_colliders; }
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);

    // Pushes the Rigidbody2D's settings (type, drags, gravity scale...) to Box2D.
    void ApplySettings();
    // Box2D derives mass from the shapes; the Rigidbody2D's mass replaces it, keeping the distribution.
    void ApplyMass();

    // Before a step: when the transform or an ancestor changed, the body jumps to the new pose.
    TransformWatch::Change FollowTransform();
    // Moves the body and its transform at once.
    void Teleport(b2Vec2 position, float angle);
    // Turns pending position and rotation moves into velocities for the coming step.
    void BeginStep(float dt);
    // After a step: drops move velocities and writes a moving body's pose to its transform.
    void EndStep();

    // Marks the body for the world's own kinematic contact test in the coming step.
    void MarkContactsDirty();
    bool ContactsDirty(std::uint64_t stamp) const { return m_contactsStamp == stamp; }

private:
    void ReadPose(b2Vec2& position, float& angle);
    void WritePose();
    void WakeTouchingBodies();

    PhysicsWorld2D& m_world;
    GameObject& m_object;
    Rigidbody2D* m_rigidbody;
    b2Body* m_body = nullptr;
    std::vector<Collider2D*> m_colliders;
    TransformWatch m_watch;
    Affine2D m_shapeMatrix;
    float m_rotationOffset = 0;  // degrees between the body angle and the transform's rotation
    bool m_moving = false;
    b2Vec2 m_velocityBeforeMove{0, 0};
    float m_angularVelocityBeforeMove = 0;
    std::uint64_t m_contactsStamp = 0;
};

} // namespace engine
