#pragma once

#include "engine/core/Behaviour.h"

#include <cstddef>

namespace engine {

// A behaviour the animation system moves on every frame after Update and the frame's tasks, before
// LateUpdate (so LateUpdate sees the animated pose), on scaled time or, with `unscaledTime`, on real
// time that runs on while the time scale is 0. Subclasses that override OnEnable/OnDisable call these.
class AnimatedBehaviour : public Behaviour {
public:
    bool unscaledTime = false;

    void OnEnable() override;
    void OnDisable() override;
    // Moves on by `seconds` of the clock it runs on.
    virtual void Advance(float seconds) = 0;

private:
    friend class AnimationSystem;
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t m_slot = kNoSlot;
};

} // namespace engine
