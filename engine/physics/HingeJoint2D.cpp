/*
 * Runs a Box2D revolute joint with an optional motor and optional angle limits, and reads back its
 * angle and speed. Settings are kept in degrees; the setters and Fields end in
 * ApplyMotorAndLimits, which converts them to radians and writes them all to the live joint.
 * CreateJoint fills its definition from the same settings, so changes made before the joint exists
 * take effect when it is made.
 */
#include "engine/physics/HingeJoint2D.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"
#include "engine/physics/AnchoredJointDefinition.h"
#include "engine/physics/Box2DUnits.h"

#include <algorithm>

namespace engine {

void to_json(nlohmann::json& j, const JointMotor2D& motor) {
    j = {{"motorSpeed", motor.motorSpeed}, {"maxMotorTorque", motor.maxMotorTorque}};
}

void from_json(const nlohmann::json& j, JointMotor2D& motor) {
    // A missing key takes the struct's default, not the value `motor` had before: JSON with only
    // motorSpeed resets maxMotorTorque.
    const JointMotor2D defaults;
    motor.motorSpeed = j.value("motorSpeed", defaults.motorSpeed);
    motor.maxMotorTorque = j.value("maxMotorTorque", defaults.maxMotorTorque);
}

void to_json(nlohmann::json& j, const JointAngleLimits2D& limits) { j = {{"min", limits.min}, {"max", limits.max}}; }

void from_json(const nlohmann::json& j, JointAngleLimits2D& limits) {
    const JointAngleLimits2D defaults;
    limits.min = j.value("min", defaults.min);
    limits.max = j.value("max", defaults.max);
}

void HingeJoint2D::SetUseMotor(bool use) {
    m_useMotor = use;
    ApplyMotorAndLimits();
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor) {
    m_motor = motor;
    ApplyMotorAndLimits();
}

void HingeJoint2D::SetUseLimits(bool use) {
    m_useLimits = use;
    ApplyMotorAndLimits();
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits) {
    m_limits = limits;
    ApplyMotorAndLimits();
}

float HingeJoint2D::JointAngle() const {
    const auto* joint = static_cast<const b2RevoluteJoint*>(Box2DJoint());
    // Zero means either no joint or a joint at its reference angle.
    return joint ? joint->GetJointAngle() * Mathf::Rad2Deg : 0.f;
}

float HingeJoint2D::JointSpeed() const {
    const auto* joint = static_cast<const b2RevoluteJoint*>(Box2DJoint());
    return joint ? joint->GetJointSpeed() * Mathf::Rad2Deg : 0.f;
}

void HingeJoint2D::Fields(FieldVisitor& v) {
    Joint2D::Fields(v);
    v.Field("useMotor", m_useMotor);
    v.Field("motor", m_motor);
    v.Field("useLimits", m_useLimits);
    v.Field("limits", m_limits);
    ApplyMotorAndLimits();
}

void HingeJoint2D::ApplyMotorAndLimits() {
    auto* joint = static_cast<b2RevoluteJoint*>(Box2DJoint());
    // Without a joint the values just wait in the fields for CreateJoint.
    if (!joint) return;
    joint->EnableMotor(m_useMotor);
    joint->SetMotorSpeed(m_motor.motorSpeed * Mathf::Deg2Rad);
    joint->SetMaxMotorTorque(m_motor.maxMotorTorque * TorqueToBox2D);
    joint->EnableLimit(m_useLimits);
    // Box2D requires the lower limit not to exceed the upper, so the two are sorted: min 45 and
    // max -30 give -30 to 45 degrees, about -0.52 to 0.79 radians. m_limits itself keeps the order
    // it was given.
    joint->SetLimits(std::min(m_limits.min, m_limits.max) * Mathf::Deg2Rad, std::max(m_limits.min, m_limits.max) * Mathf::Deg2Rad);
}

b2Joint* HingeJoint2D::CreateJoint(b2World& world, b2Body& own, b2Body& connected, const b2Vec2& ownAnchor,
                                   const b2Vec2& connectedAnchor) {
    b2RevoluteJointDef def;
    FillAnchoredDefinition(def, own, connected, ownAnchor, connectedAnchor, EnableCollision());
    // These conversions must match ApplyMotorAndLimits, or a joint would behave differently after
    // the first setter call.
    def.enableMotor = m_useMotor;
    def.motorSpeed = m_motor.motorSpeed * Mathf::Deg2Rad;
    def.maxMotorTorque = m_motor.maxMotorTorque * TorqueToBox2D;
    def.enableLimit = m_useLimits;
    def.lowerAngle = std::min(m_limits.min, m_limits.max) * Mathf::Deg2Rad;
    def.upperAngle = std::max(m_limits.min, m_limits.max) * Mathf::Deg2Rad;
    return world.CreateJoint(&def);
}

} // namespace engine
