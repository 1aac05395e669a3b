#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
class Animator;
class Text;
class Timeline;
} // namespace engine

namespace lumivale {

// Shows what code can read of a player: an animator's state and normalised time, or a timeline's
// time, duration and whether it plays.
class PlaybackReadout final : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Timeline> timeline;
    engine::Ref<engine::Text> text;

    void LateUpdate() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    std::string m_shown;
};

} // namespace lumivale
