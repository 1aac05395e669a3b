/*
 * Sets and clears the engine's global layer collision rules for the flight game.
 */
#include "game/skydrift/PhysicsLayers.h"

#include "engine/physics/Physics2D.h"

namespace Skydrift {

void PhysicsLayers::ApplyCollisionMatrix() {
    using engine::Physics2D;
    // Starts from a clean matrix, so rules left by an earlier scene don't mix in.
    Physics2D::ResetLayerCollisions();
    for (int layer : {Coin, Obstacle, Wall}) Physics2D::IgnoreLayerCollision(Coin, layer);
    Physics2D::IgnoreLayerCollision(Tilda, SpiritBird);
    Physics2D::IgnoreLayerCollision(Wall, Wall);
    // The mask has the single bit 21 set, Tilda's layer.
    Physics2D::SetLayerCollisionMask(Goal, 1u << Tilda);
}

void PhysicsLayers::ResetCollisionMatrix() { engine::Physics2D::ResetLayerCollisions(); }

} // namespace Skydrift
