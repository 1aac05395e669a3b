#pragma once

#include "engine/physics/Joint2D.h"

namespace engine {

// Welds two bodies in their relative pose of the moment it is made. A frequency above zero lets
// the angle spring instead of holding rigidly.
class FixedJoint2D final : public Joint2D {
public:
    float Frequency() const { return m_frequency; }
    void SetFrequency(float hertz);
    float DampingRatio() const { return m_dampingRatio; }
    void SetDampingRatio(float ratio);

    void Fields(FieldVisitor& v) override;
    void BeforeStep() override;

protected:
    b2Joint* CreateJoint(b2World& world, b2Body& own, b2Body& connected, const b2Vec2& ownAnchor,
                         const b2Vec2& connectedAnchor) override;

private:
    void ApplySpring();

    float m_frequency = 0;
    float m_dampingRatio = 0;
};

} // namespace engine
