#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <functional>

namespace engine {
class Transform;
}

namespace Skydrift {

// A star flying to a counter: from its start to the goal in a second, then a burst under the
// end-effect holder, the callback, and it is gone.
class CStarTail : public engine::Behaviour {
public:
    static constexpr float kFlightSeconds = 1;

    engine::Ref<engine::Transform> m_EndEffectParent;
    std::function<void()> m_CompleteCallback;

    // A start in the game world is carried to the canvas; otherwise it is taken as it stands.
    void Create(engine::Transform* start, engine::Transform* goal, engine::Transform* endEffectParent, bool bIsStartIsInGame,
                std::function<void()> callback);

private:
    void Arrived();
};

} // namespace Skydrift
