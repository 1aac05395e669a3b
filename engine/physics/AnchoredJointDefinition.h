#pragma once

#include <box2d/box2d.h>

namespace engine {

// Both anchors (world points in metres), the bodies' angle of the moment and the collide flag,
// as weld and hinge joint definitions take them.
template <typename Definition>
void FillAnchoredDefinition(Definition& def, b2Body& own, b2Body& connected, const b2Vec2& ownAnchor,
                            const b2Vec2& connectedAnchor, bool collideConnected) {
    def.bodyA = &own;
    def.bodyB = &connected;
    def.localAnchorA = own.GetLocalPoint(ownAnchor);
    def.localAnchorB = connected.GetLocalPoint(connectedAnchor);
    def.referenceAngle = connected.GetAngle() - own.GetAngle();
    def.collideConnected = collideConnected;
}

} // namespace engine
