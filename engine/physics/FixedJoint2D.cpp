/*
 * Makes a Box2D weld joint whose angular spring comes from a frequency and a damping ratio. The
 * setters and Fields push new values to a live joint through ApplySpring, while CreateJoint puts
 * them in the definition, so values set before the joint exists also count.
 */
#include "engine/physics/FixedJoint2D.h"

#include "engine/core/FieldVisitor.h"
#include "engine/physics/AnchoredJointDefinition.h"

#include <box2d/box2d.h>

namespace engine {

void FixedJoint2D::SetFrequency(float hertz) {
    m_frequency = hertz;
    ApplySpring();
}

void FixedJoint2D::SetDampingRatio(float ratio) {
    m_dampingRatio = ratio;
    ApplySpring();
}

void FixedJoint2D::Fields(FieldVisitor& v) {
    Joint2D::Fields(v);
    v.Field("frequency", m_frequency);
    v.Field("dampingRatio", m_dampingRatio);
    ApplySpring();
}

void FixedJoint2D::BeforeStep() {
    // The stiffness depends on the bodies' rotational inertia, so it is worked out again in case
    // that changed.
    if (m_frequency > 0) ApplySpring();
}

void FixedJoint2D::ApplySpring() {
    auto* joint = static_cast<b2WeldJoint*>(Box2DJoint());
    if (!joint) return;
    // Zero stiffness makes Box2D hold the angle rigidly, which is the result for a frequency of
    // zero or less.
    float stiffness = 0, damping = 0;
    if (m_frequency > 0) b2AngularStiffness(stiffness, damping, m_frequency, m_dampingRatio, joint->GetBodyA(), joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

b2Joint* FixedJoint2D::CreateJoint(b2World& world, b2Body& own, b2Body& connected, const b2Vec2& ownAnchor,
                                   const b2Vec2& connectedAnchor) {
    b2WeldJointDef def;
    FillAnchoredDefinition(def, own, connected, ownAnchor, connectedAnchor, EnableCollision());
    if (m_frequency > 0) b2AngularStiffness(def.stiffness, def.damping, m_frequency, m_dampingRatio, &own, &connected);
    return world.CreateJoint(&def);
}

} // namespace engine
