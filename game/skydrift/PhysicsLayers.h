#pragma once

namespace Skydrift {

// The physics layers of the flight game's objects, and which of them meet.
struct PhysicsLayers {
    static constexpr int Coin = 20;
    static constexpr int Tilda = 21;
    static constexpr int SpiritBird = 22;
    static constexpr int Obstacle = 23;
    static constexpr int Wall = 24;
    static constexpr int Goal = 25;  // the goal line: only the heroine crosses it

    // Pickups meet only the party; the heroine and the bird pass through each other; walls stay
    // clear of each other; the goal line meets only the heroine. Everything else on these layers meets.
    static void ApplyCollisionMatrix();
    // Back to every layer meeting every layer, for the scenes that follow.
    static void ResetCollisionMatrix();
};

} // namespace Skydrift
