#pragma once

#include "engine/core/ActionList.h"
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <nlohmann/json.hpp>

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
NLOHMANN_JSON_SERIALIZE_ENUM(SliderDirection, {{SliderDirection::LeftToRight, "LeftToRight"},
                                               {SliderDirection::RightToLeft, "RightToLeft"},
                                               {SliderDirection::BottomToTop, "BottomToTop"},
                                               {SliderDirection::TopToBottom, "TopToBottom"}})

// A value between `minValue` and `maxValue`, shown by stretching `fillRect` and moving `handleRect`
// along the slider; the pointer sets it by pressing or dragging. Values are always kept in range.
// A change runs `onValueChangedActions` (content's "onValueChanged", handed the value) and raises
// `onValueChanged`.
class Slider : public Selectable, public IDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    ActionListOf<float> onValueChangedActions;
    Event<float> onValueChanged;

    float Value() const { return m_value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);
    void SetRange(float min, float max);

    void Awake() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Fields(FieldVisitor& v) override;

private:
    float Clamp(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void UpdateFromPointer(Vec2 screen);

    float m_value = 0;
};

} // namespace engine
