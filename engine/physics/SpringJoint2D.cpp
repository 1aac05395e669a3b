/*
 * Runs a Box2D distance joint as a spring between two anchors. CreateJoint fixes the anchors and
 * the starting length; ApplySpring writes length, limits, stiffness and damping to the live joint,
 * after a setting changes and again before each step. While there is no joint, the setters just
 * store their values.
 */
#include "engine/physics/SpringJoint2D.h"

#include "engine/core/FieldVisitor.h"
#include "engine/physics/Box2DUnits.h"

#include <algorithm>

namespace engine {

namespace {
// The spring stretches freely; only its force pulls the anchors to their distance.
constexpr float UnlimitedLength = 1e6f;
}

void SpringJoint2D::SetDistance(float distance) {
    m_distance = distance;
    ApplySpring();
}

void SpringJoint2D::SetAutoConfigureDistance(bool automatic) {
    m_autoConfigureDistance = automatic;
    // ApplySpring would not be enough here, because the anchors' distance is measured only in
    // CreateJoint.
    Reconnect();
}

void SpringJoint2D::SetFrequency(float hertz) {
    m_frequency = hertz;
    ApplySpring();
}

void SpringJoint2D::SetDampingRatio(float ratio) {
    m_dampingRatio = ratio;
    ApplySpring();
}

void SpringJoint2D::Fields(FieldVisitor& v) {
    Joint2D::Fields(v);
    v.Field("distance", m_distance);
    v.Field("autoConfigureDistance", m_autoConfigureDistance);
    v.Field("frequency", m_frequency);
    v.Field("dampingRatio", m_dampingRatio);
    ApplySpring();
}

// Box2D computes the stiffness from the masses, which change when a body turns dynamic.
void SpringJoint2D::BeforeStep() { ApplySpring(); }

void SpringJoint2D::ApplySpring() {
    auto* joint = static_cast<b2DistanceJoint*>(Box2DJoint());
    if (!joint) return;
    // Keeps the length above zero: a distance of 0 becomes one linear slop.
    const float length = std::max(ToMeters(m_distance), b2_linearSlop);
    joint->SetLength(length);
    float stiffness = 0, damping = 0;
    if (m_frequency > 0) {
        // Turns frequency and damping ratio into stiffness and damping for the masses involved.
        // One kilogram hung from a static body at 1 Hz gives (2π)² or about 39.5, with no damping
        // at ratio 0.
        b2LinearStiffness(stiffness, damping, m_frequency, m_dampingRatio, joint->GetBodyA(), joint->GetBodyB());
        joint->SetMinLength(0);
        joint->SetMaxLength(UnlimitedLength);
    } else {
        joint->SetMinLength(length);
        joint->SetMaxLength(length);
    }
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

b2Joint* SpringJoint2D::CreateJoint(b2World& world, b2Body& own, b2Body& connected, const b2Vec2& ownAnchor,
                                    const b2Vec2& connectedAnchor) {
    // Overwrites the stored distance, so Distance() then reports the measured one.
    if (m_autoConfigureDistance) m_distance = ToUnits((connectedAnchor - ownAnchor).Length());
    b2DistanceJointDef def;
    def.bodyA = &own;
    def.bodyB = &connected;
    // The anchors arrive in world coordinates, but the joint keeps them in each body's own frame.
    def.localAnchorA = own.GetLocalPoint(ownAnchor);
    def.localAnchorB = connected.GetLocalPoint(connectedAnchor);
    def.collideConnected = EnableCollision();
    def.length = std::max(ToMeters(m_distance), b2_linearSlop);
    def.minLength = def.maxLength = def.length;  // the spring itself is set before every step
    return world.CreateJoint(&def);
}

} // namespace engine
