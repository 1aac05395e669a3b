#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/physics/CollisionFilter.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/KinematicContacts.h"
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

namespace engine {

class Collider2D;
class GameObject;
class Joint2D;
class PhysicsBody;

// One scene's physics: a Box2D world kept in step with the scene's bodies, colliders and joints.
// A step follows moved transforms, simulates, writes moving bodies back, breaks joints, and then
// calls the contact hooks of the behaviours. Those calls may destroy objects or change bodies: every
// Box2D change happens outside Box2D's step, and events caused by a change made inside a callback
// are delivered after that callback returns.
class PhysicsWorld2D final : public SceneService, private b2DestructionListener {
public:
    explicit PhysicsWorld2D(Scene& scene);
    ~PhysicsWorld2D() override;

    // The world of the object's scene, made on first use.
    static PhysicsWorld2D& Of(const GameObject& object);
    // The world of the object's scene if it has one.
    static PhysicsWorld2D* Find(const GameObject& object);

    Scene& GetScene() const { return m_scene; }
    void Step(float dt);

    // Moves bodies to their transforms now rather than at the next step (for queries).
    void SyncTransforms();

    void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore);
    bool IsCollisionIgnored(const Collider2D& a, const Collider2D& b) const { return m_filter.IsIgnored(a, b); }
    bool IsTouching(const Collider2D& a, const Collider2D& b) const { return m_contacts.IsTouching(a, b); }
    // Re-runs the collision filter on every pair (the layer matrix changed).
    void RefilterAll();
    void ForgetIgnores(const Collider2D& collider) { m_filter.Forget(collider); }

    // Groups changes to the world: events they cause go out when the outermost group ends.
    class Batch {
    public:
        explicit Batch(PhysicsWorld2D& world) : m_world(world) { ++m_world.m_batchDepth; }
        ~Batch() noexcept(false);
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PhysicsWorld2D& m_world;
    };

    // Internals of the physics components.
    b2World& Box2D() { return m_world; }
    const b2World& Box2D() const { return m_world; }
    b2Body& GroundBody() { return *m_ground; }
    // Grows after every step; marks made between steps carry the coming step's stamp.
    std::uint64_t StepStamp() const { return m_stamp; }
    void AddBody(PhysicsBody& body);
    void RemoveBody(PhysicsBody& body);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void AddJoint(Joint2D& joint);
    void RemoveJoint(Joint2D& joint);
    // Call before a fixture is destroyed (ends the pairs the world tracks for it).
    void ForgetFixture(const b2Fixture& fixture) { m_kinematic.Forget(fixture); }
    // Call when a body turns dynamic: Box2D reports its contacts from then on.
    void ForgetKinematicContacts(const b2Body& body) { m_kinematic.Forget(body); }
    // A collider leaving outside the usual lifecycle: drop it without events.
    void ForgetCollider(const Collider2D& collider);

private:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

    void LetLeaversGo();
    void FollowTransforms();
    void ConnectJoints();
    void CheckJointBreaks(float dt);
    void FlushEvents();
    // Whether any behaviour hears the pair; `pass` numbers one collection, in which nothing changes.
    bool Wants(const ContactEvent& event, std::uint64_t pass);
    void Deliver(const ContactEvent& event, std::uint64_t pass);
    void DeliverCollision(const ContactEvent& event, bool toA, std::uint64_t pass);

    Scene& m_scene;
    b2World m_world;
    b2Body* m_ground;
    CollisionFilter m_filter;
    ContactTracker m_contacts;
    KinematicContacts m_kinematic;
    std::vector<PhysicsBody*> m_bodies;
    std::vector<Collider2D*> m_colliders;
    std::vector<Joint2D*> m_joints;
    std::vector<ContactEvent> m_events;
    std::vector<Ref<Joint2D>> m_brokenJoints;
    std::uint64_t m_stamp = 1;
    std::uint64_t m_collectPass = 0;
    int m_batchDepth = 0;
    bool m_stepping = false;
    bool m_delivering = false;
};

} // namespace engine
