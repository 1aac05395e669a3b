/*
 * Keeps a Box2D joint in step with a component's settings and with the bodies it ties. Enabling
 * registers with the scene's physics world and calls TryConnect, which makes the joint, leaves it
 * waiting for a body, or reports that it cannot be made. The setters for anchors, body and
 * collision store the value and rebuild a live joint through Reconnect. CheckBreak reads the
 * reaction after a step and drops the joint at a limit. m_world is set while registered, and a
 * live joint needs it to be destroyed.
 */
#include "engine/physics/Joint2D.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Box2DUnits.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

namespace engine {

namespace {

// A negative stored value stands for infinity: -1 reads back as infinite, 250 as 250.
float ToLimit(float stored) { return stored < 0 ? Physics2D::Infinity : stored; }
// Infinity, NaN and negative input are stored as -1, while 0 stays a real limit.
float FromLimit(float limit) { return std::isfinite(limit) && limit >= 0 ? limit : -1.f; }

} // namespace

Joint2D::~Joint2D() {
    if (m_world) {
        Disconnect();
        m_world->RemoveJoint(*this);
    }
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    m_connectedBody = body;
    // Remembers that a body was chosen, so that TryConnect can tell a destroyed body from none at
    // all, which means a joint to the world.
    m_tiedToBody = body != nullptr;
    Reconnect();
}

void Joint2D::SetEnableCollision(bool enable) {
    m_enableCollision = enable;
    Reconnect();
}

void Joint2D::SetAnchor(Vec2 anchor) {
    m_anchor = anchor;
    Reconnect();
}

void Joint2D::SetConnectedAnchor(Vec2 anchor) {
    m_connectedAnchor = anchor;
    Reconnect();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool automatic) {
    m_autoConfigureConnectedAnchor = automatic;
    Reconnect();
}

float Joint2D::BreakForce() const { return ToLimit(m_breakForce); }
void Joint2D::SetBreakForce(float force) { m_breakForce = FromLimit(force); }
float Joint2D::BreakTorque() const { return ToLimit(m_breakTorque); }
void Joint2D::SetBreakTorque(float torque) { m_breakTorque = FromLimit(torque); }

Rigidbody2D* Joint2D::AttachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::Fields(FieldVisitor& v) {
    const Rigidbody2D* connectedBefore = m_connectedBody.Get();
    const bool collisionBefore = m_enableCollision;
    const Vec2 anchorBefore = m_anchor, connectedAnchorBefore = m_connectedAnchor;
    const bool autoBefore = m_autoConfigureConnectedAnchor;
    v.Field("connectedBody", m_connectedBody);
    v.Field("enableCollision", m_enableCollision);
    v.Field("anchor", m_anchor);
    v.Field("connectedAnchor", m_connectedAnchor);
    v.Field("autoConfigureConnectedAnchor", m_autoConfigureConnectedAnchor);
    v.Field("breakForce", m_breakForce);  // negative: never breaks
    v.Field("breakTorque", m_breakTorque);
    m_tiedToBody = m_connectedBody.Get() != nullptr;
    // The break limits are left out of this test because CheckBreak reads them afresh on every
    // call.
    if (connectedBefore != m_connectedBody.Get() || collisionBefore != m_enableCollision || anchorBefore != m_anchor ||
        connectedAnchorBefore != m_connectedAnchor || autoBefore != m_autoConfigureConnectedAnchor)
        Reconnect();
}

void Joint2D::OnEnable() {
    Register();
    TryConnect();
}

void Joint2D::OnDisable() { Unregister(); }
void Joint2D::OnDestroy() { Unregister(); }

void Joint2D::Register() {
    if (m_world) return;
    m_world = &PhysicsWorld2D::Of(*GetGameObject());
    m_world->AddJoint(*this);
}

void Joint2D::Unregister() {
    if (!m_world) return;
    Disconnect();
    m_world->RemoveJoint(*this);
    m_world = nullptr;
}

void Joint2D::Reattach() {
    Unregister();
    // Registering makes no joint yet; that takes a later TryConnect.
    if (IsActiveAndEnabled()) Register();
}

bool Joint2D::TryConnect() {
    if (m_joint || !m_world || IsDestroyed()) return true;
    Rigidbody2D* own = GetComponent<Rigidbody2D>();
    if (!own) return false;
    if (m_tiedToBody && !m_connectedBody) return false;  // the connected body is gone
    PhysicsBody* ownBody = own->Body();
    if (!ownBody) return true;  // waits until the body is simulated
    PhysicsBody* connectedBody = nullptr;
    b2Body* connected = &m_world->GroundBody();
    if (Rigidbody2D* other = m_connectedBody.Get()) {
        if (other == own) {
            Log::Warn("{}: a joint cannot connect a body to itself", Name());
            return false;
        }
        connectedBody = other->Body();
        if (!connectedBody || &connectedBody->World() != m_world) return true;
        connected = &connectedBody->Box2D();
    }

    // ShapeMatrix applies the object's scale and skew, then GetWorldPoint adds the body's rotation
    // and position.
    const b2Vec2 ownAnchor = ownBody->Box2D().GetWorldPoint(ToMeters(ownBody->ShapeMatrix().Apply(m_anchor)));
    b2Vec2 connectedAnchor = ownAnchor;
    // Runs the same conversion backwards and overwrites the stored anchor, so that both anchors
    // meet at ownAnchor.
    if (m_autoConfigureConnectedAnchor) {
        m_connectedAnchor = connectedBody
                                ? connectedBody->ShapeMatrix().Inverse().Apply(ToUnits(connected->GetLocalPoint(ownAnchor)))
                                : ToUnits(ownAnchor);
    } else {
        connectedAnchor = connectedBody ? connected->GetWorldPoint(ToMeters(connectedBody->ShapeMatrix().Apply(m_connectedAnchor)))
                                        : ToMeters(m_connectedAnchor);
    }
    m_joint = CreateJoint(m_world->Box2D(), ownBody->Box2D(), *connected, ownAnchor, connectedAnchor);
    // Leads from the b2Joint back to this object. The stored address is that of a Joint2D, so it
    // must be cast back to that type.
    m_joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    return true;
}

void Joint2D::Disconnect() {
    if (!m_joint) return;
    m_world->Box2D().DestroyJoint(m_joint);
    m_joint = nullptr;
}

void Joint2D::Reconnect() {
    if (!m_joint) return;
    Disconnect();
    TryConnect();
}

bool Joint2D::CheckBreak(float invDt) {
    if (!m_joint) return false;
    m_reactionForce = ToUnits(m_joint->GetReactionForce(invDt));
    m_reactionTorque = m_joint->GetReactionTorque(invDt) / TorqueToBox2D;
    // Reaching a limit is enough to break: 500 against a limit of 500 fails the test. A finite
    // reaction always stays below an infinite limit.
    if (m_reactionForce.Length() < BreakForce() && std::fabs(m_reactionTorque) < BreakTorque()) return false;
    Disconnect();
    return true;
}

} // namespace engine
