#pragma once

#include "engine/physics/Joint2D.h"

namespace engine {

// Keeps the anchors `distance` apart with a spring of the given frequency (zero: a rigid rod).
// Its connected anchor starts at the connected body's origin rather than at the anchor.
class SpringJoint2D final : public Joint2D {
public:
    SpringJoint2D() : Joint2D(false) {}

    float Distance() const { return m_distance; }
    void SetDistance(float distance);
    // Takes the anchors' distance at the moment the joint is made.
    bool AutoConfigureDistance() const { return m_autoConfigureDistance; }
    void SetAutoConfigureDistance(bool automatic);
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

    float m_distance = 1;
    bool m_autoConfigureDistance = true;
    float m_frequency = 1;
    float m_dampingRatio = 0;
};

} // namespace engine
