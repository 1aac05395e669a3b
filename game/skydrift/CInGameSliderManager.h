#pragma once

#include "game/skydrift/SceneFound.h"

#include "engine/core/Ref.h"

namespace engine {
class Slider;
}

namespace Skydrift {

// The stage's progress bar: each screen adds one as it scrolls by.
class CInGameSliderManager : public SceneFound<CInGameSliderManager> {
public:
    engine::Ref<engine::Slider> m_Slider;

    float Max() const;
    float Value() const;
    void SetMax(float v);
    void SetCur(float v);
    void InitForNewGame() { SetCur(0); }

    void Fields(engine::FieldVisitor& v) override;
};

} // namespace Skydrift
