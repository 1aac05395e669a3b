#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

struct b2Vec2;
class b2Body;
class b2Joint;
class b2World;

namespace engine {

class PhysicsWorld2D;
class Rigidbody2D;

// Ties the Rigidbody2D on its own object to a connected body, or to the world when there is none.
// Anchors are points in each object's local space; with the world, the connected anchor is a
// world point. A joint whose body is destroyed goes with it.
class Joint2D : public Behaviour {
public:
    ~Joint2D() override;

    Rigidbody2D* ConnectedBody() const { return m_connectedBody.Get(); }
    void SetConnectedBody(Rigidbody2D* body);
    bool EnableCollision() const { return m_enableCollision; }
    void SetEnableCollision(bool enable);
    Vec2 Anchor() const { return m_anchor; }
    void SetAnchor(Vec2 anchor);
    Vec2 ConnectedAnchor() const { return m_connectedAnchor; }
    void SetConnectedAnchor(Vec2 anchor);
    // Places the connected anchor where the anchor is when the joint is made.
    bool AutoConfigureConnectedAnchor() const { return m_autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool automatic);

    // The joint breaks (and is destroyed) in a step whose reaction reaches these; infinite by default.
    float BreakForce() const;
    void SetBreakForce(float force);
    float BreakTorque() const;
    void SetBreakTorque(float torque);
    // The reaction of the last step.
    Vec2 ReactionForce() const { return m_reactionForce; }
    float ReactionTorque() const { return m_reactionTorque; }
    // Raised after the step in which the joint broke.
    Event<Joint2D*> broken;

    Rigidbody2D* AttachedRigidbody() const;
    bool IsConnected() const { return m_joint != nullptr; }

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Physics internals.
    // Makes the Box2D joint once both bodies are simulated; false when it can never be made: its
    // object has no body, a body it was tied to is gone, or it would tie a body to itself.
    bool TryConnect();
    void Disconnect();
    // Leaves its world and joins the one of its object's scene now.
    void Reattach();
    void BodyDestroyed() { m_joint = nullptr; }
    // Before each step while connected: springs follow the bodies' current masses.
    virtual void BeforeStep() {}
    // After a step: records the reaction; true when it broke the joint.
    bool CheckBreak(float invDt);

protected:
    explicit Joint2D(bool autoConfigureConnectedAnchor = true) : m_autoConfigureConnectedAnchor(autoConfigureConnectedAnchor) {}
    // Creates the Box2D joint between the bodies; anchors are world points in metres.
    virtual b2Joint* CreateJoint(b2World& world, b2Body& own, b2Body& connected, const b2Vec2& ownAnchor,
                                 const b2Vec2& connectedAnchor) = 0;
    b2Joint* Box2DJoint() const { return m_joint; }
    // Settings that Box2D cannot change on a live joint: makes the joint again.
    void Reconnect();

private:
    void Register();
    void Unregister();

    Ref<Rigidbody2D> m_connectedBody;
    bool m_tiedToBody = false;  // a connected body was set: when it is destroyed, so is the joint
    bool m_enableCollision = false;
    Vec2 m_anchor;
    Vec2 m_connectedAnchor;
    bool m_autoConfigureConnectedAnchor;
    float m_breakForce = -1;   // negative: never (JSON has no infinity)
    float m_breakTorque = -1;
    Vec2 m_reactionForce;
    float m_reactionTorque = 0;
    b2Joint* m_joint = nullptr;
    PhysicsWorld2D* m_world = nullptr;
};

} // namespace engine
