#pragma once

#include "engine/core/EngineSystem.h"

namespace engine {

// Steps the physics world of every loaded scene in each fixed step, after FixedUpdate and the
// fixed-step tasks; contact calls follow each world's step.
class PhysicsSystem : public EngineSystem {
public:
    void OnFixedStep(float dt) override;
};

} // namespace engine
