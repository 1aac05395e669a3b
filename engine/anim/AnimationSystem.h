#pragma once

#include "engine/core/EngineSystem.h"

#include <cstddef>
#include <vector>

namespace engine {

class AnimatedBehaviour;

// Moves every enabled animator, clip player, timeline and frame animation on, in the order they were
// enabled, each frame after Update and the frame's tasks.
class AnimationSystem final : public EngineSystem {
public:
    AnimationSystem();
    ~AnimationSystem() override;
    // The running engine's animation system, added on first use; null without an engine.
    static AnimationSystem* Instance();
    // The existing one, or null.
    static AnimationSystem* Current();

    void Add(AnimatedBehaviour* player);
    void Remove(AnimatedBehaviour* player);
    std::size_t Count() const { return m_players.size() - m_holes; }

    void OnAnimate() override;

private:
    void Compact();

    std::vector<AnimatedBehaviour*> m_players;  // enabled players; null where one left since the last pass
    std::size_t m_holes = 0;
};

} // namespace engine
