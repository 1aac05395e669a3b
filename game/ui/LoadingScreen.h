#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"

#include <string>
#include <vector>

namespace engine {
class Slider;
class Text;
} // namespace engine

// The loading screen's own life: a tip picked each time it shows, the bar's percentage, and the spirit
// bird bobbing beside the title while it waits.
class LoadingScreen : public engine::Behaviour {
public:
    std::vector<std::string> tips;
    engine::Ref<engine::Text> tmp_Tip;
    engine::Ref<engine::Text> tmp_Percent;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::GameObject> stBird;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    std::size_t m_lastTip = static_cast<std::size_t>(-1);
    engine::TweenHandle m_bob;
    float m_birdRestY = 0;
};
