#pragma once

namespace engine {

// Registers the physics component types by name: Rigidbody2D, BoxCollider2D, CircleCollider2D,
// PolygonCollider2D, FixedJoint2D, HingeJoint2D, SpringJoint2D.
void RegisterPhysicsComponents();

} // namespace engine
