/*
 * Binds seven physics component types to string keys in the shared ComponentRegistry. The keys are
 * literals of their own, so renaming a C++ class leaves its key as it was, while editing a literal
 * changes the name the type is registered under.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/FixedJoint2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

namespace engine {

void RegisterPhysicsComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Register<Rigidbody2D>("Rigidbody2D");
    registry.Register<BoxCollider2D>("BoxCollider2D");
    registry.Register<CircleCollider2D>("CircleCollider2D");
    registry.Register<PolygonCollider2D>("PolygonCollider2D");
    registry.Register<FixedJoint2D>("FixedJoint2D");
    registry.Register<HingeJoint2D>("HingeJoint2D");
    registry.Register<SpringJoint2D>("SpringJoint2D");
}

} // namespace engine
