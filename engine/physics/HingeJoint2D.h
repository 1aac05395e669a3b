#pragma once

#include "engine/physics/Joint2D.h"

#include <nlohmann/json.hpp>

namespace engine {

struct JointMotor2D {
    float motorSpeed = 0;      // degrees per second
    float maxMotorTorque = 10000;
    bool operator==(const JointMotor2D&) const = default;
};

struct JointAngleLimits2D {
    float min = 0;  // degrees
    float max = 359;
    bool operator==(const JointAngleLimits2D&) const = default;
};

void to_json(nlohmann::json& j, const JointMotor2D& motor);
void from_json(const nlohmann::json& j, JointMotor2D& motor);
void to_json(nlohmann::json& j, const JointAngleLimits2D& limits);
void from_json(const nlohmann::json& j, JointAngleLimits2D& limits);

// Lets the connected body turn about the anchor. The motor drives the connected body's angular
// velocity relative to the joint's own body (counter-clockwise positive) up to its maximum torque.
class HingeJoint2D final : public Joint2D {
public:
    bool UseMotor() const { return m_useMotor; }
    void SetUseMotor(bool use);
    const JointMotor2D& Motor() const { return m_motor; }
    void SetMotor(const JointMotor2D& motor);
    bool UseLimits() const { return m_useLimits; }
    void SetUseLimits(bool use);
    const JointAngleLimits2D& Limits() const { return m_limits; }
    void SetLimits(const JointAngleLimits2D& limits);

    // The connected body's angle and angular speed relative to the own body, in degrees.
    float JointAngle() const;
    float JointSpeed() const;

    void Fields(FieldVisitor& v) override;

protected:
    b2Joint* CreateJoint(b2World& world, b2Body& own, b2Body& connected, const b2Vec2& ownAnchor,
                         const b2Vec2& connectedAnchor) override;

private:
    void ApplyMotorAndLimits();

    bool m_useMotor = false;
    JointMotor2D m_motor;
    bool m_useLimits = false;
    JointAngleLimits2D m_limits;
};

} // namespace engine
