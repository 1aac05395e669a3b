#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"

#include <functional>

namespace engine {
class Slider;
}

// One segment of the story track, after its chapter node: fills from 0 to 1 as the heroine's
// confidence grows, with her marker on a partly filled segment.
class CItemLine : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> m_slider;
    engine::TweenHandle tweener;
    engine::Ref<engine::GameObject> stOnImg;         // the whole segment lit
    engine::Ref<engine::GameObject> stOnImgL;        // the lit part of a partly filled one
    engine::Ref<engine::GameObject> stHandle_Tilda;  // optional: the heroine's marker

    float value() const;

    // Sets the fill at once and shows the pictures that go with it.
    void Init(float _val);
    // Fills towards _val (never emptying below the current fill), animated over _duration seconds
    // when positive; a value above 1 fills at once and skips the callback, one at or below 0 empties.
    void SetValue(float _val, float _duration, std::function<void()> _callback = {});
    void OnTilda();

    void Fields(engine::FieldVisitor& v) override;

private:
    void SetFill(float fill);
};
