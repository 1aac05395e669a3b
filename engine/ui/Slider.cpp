/*
 * Holds a number within a range and keeps a fill and a handle in step with it. Pointer presses and
 * drags become a fraction of the track, then a value, and pass through Set like every public
 * setter. Set limits the value, redraws, and only then tells listeners, so they see the slider
 * already up to date.
 */
#include "engine/ui/Slider.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The limits may be given in either order, and NaN or infinity becomes the lower one.
float Slider::Clamp(float value) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float v = std::isfinite(value) ? Mathf::Clamp(value, lo, hi) : lo;
    return wholeNumbers ? std::round(v) : v;
}

float Slider::NormalizedValue() const {
    // Equal limits leave no range to divide by.
    if (Mathf::Approximately(minValue, maxValue)) return 0;
    return Mathf::InverseLerp(minValue, maxValue, m_value);
}

void Slider::SetNormalizedValue(float normalized) { SetValue(Mathf::Lerp(minValue, maxValue, normalized)); }

void Slider::SetRange(float min, float max) {
    minValue = min;
    maxValue = max;
    // The value is limited again, and listeners hear of it only if that moved it: 0.8 under a new
    // range of 0 to 0.5 becomes 0.5.
    Set(m_value, true);
}

void Slider::Set(float value, bool notify) {
    float clamped = Clamp(value);
    // Compared after limiting, so with whole numbers a drag from 3.2 to 3.4 stays at 3 and is
    // silent. The visuals are refreshed regardless, since a new range moves the handle even when
    // the value stays.
    bool changed = clamped != m_value;
    m_value = clamped;
    UpdateVisuals();
    if (!changed || !notify) return;
    onValueChangedActions.Invoke(m_value);
    onValueChanged.Raise(m_value);
}

void Slider::Awake() {
    Selectable::Awake();
    // Fields writes m_value directly, so a loaded value is first limited here, without notifying.
    m_value = Clamp(m_value);
    UpdateVisuals();
}

// Works through anchors, as fractions of the parent. At 0.25 the fill spans 0 to 0.25 and the
// handle sits at 0.25; reversed, the fill spans 0.75 to 1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    auto set = [axis](Vec2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
    if (RectTransform* fill = fillRect.Get()) {
        Vec2 lo = fill->anchorMin, hi = fill->anchorMax;
        set(lo, reverse ? 1 - n : 0);
        set(hi, reverse ? 1 : n);
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vec2 lo = handle->anchorMin, hi = handle->anchorMax;
        set(lo, reverse ? 1 - n : n);
        set(hi, reverse ? 1 - n : n);
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::UpdateFromPointer(Vec2 screen) {
    // The track is the parent of the handle (or of the fill), else the slider itself.
    RectTransform* track = nullptr;
    for (RectTransform* part : {handleRect.Get(), fillRect.Get()}) {
        if (part && part->GetGameObject()->Parent()) {
            track = part->GetGameObject()->Parent()->GetComponent<RectTransform>();
            if (track) break;
        }
    }
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Rect r = track->GetRect();
    Vec2 p = track->ScreenToLocalPoint(screen);
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    // On a track starting at -100 and 200 wide, a pointer at -50 gives 0.25, which RightToLeft
    // turns into 0.75 below. A track without size gives 0.
    float n = horizontal ? (r.w > 0 ? (p.x - r.x) / r.w : 0) : (r.h > 0 ? (p.y - r.y) / r.h : 0);
    n = Mathf::Clamp01(n);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == 0 && IsInteractable()) UpdateFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == 0 && IsInteractable()) UpdateFromPointer(e.position);
}

void Slider::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v.Field("minValue", minValue);
    v.Field("maxValue", maxValue);
    v.Field("wholeNumbers", wholeNumbers);
    v.Field("direction", direction);
    v.Field("fillRect", fillRect);
    v.Field("handleRect", handleRect);
    v.Field("value", m_value);
    v.Field("onValueChanged", onValueChangedActions);
}

} // namespace engine
