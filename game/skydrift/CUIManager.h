#pragma once

#include "game/skydrift/SceneFound.h"

#include "engine/core/Ref.h"

#include <string>

namespace engine {
class GameObject;
}

namespace Skydrift {

// The in-game HUD: the stage's progress bar, or in endless mode the points label instead.
class CUIManager : public SceneFound<CUIManager> {
public:
    engine::Ref<engine::GameObject> m_StarIconMainGame;  // holds the points label
    engine::Ref<engine::GameObject> moveSlider;  // the progress bar

    void Awake() override;
    void UpdatePointsUI(const std::string& txt);
    void Fields(engine::FieldVisitor& v) override;
};

} // namespace Skydrift
