#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class RectTransform;
class ScrollRect;

// A scroll view's vertical bar, on the track object: the thumb's length shows how much of the
// content is in view and its place where; the bar hides while everything fits. Dragging the track
// or the thumb scrolls the view.
class VerticalScrollbar : public Behaviour, public IBeginDragHandler, public IDragHandler {
public:
    Ref<ScrollRect> scrollRect;
    Ref<RectTransform> thumb;  // a child of the track
    float minThumbLength = 40;

    void LateUpdate() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Fields(FieldVisitor& v) override;

private:
    float TrackLength() const;
    float ThumbLength(float visibleFraction) const;
    void ShowBar(bool show);

    float m_pointerStart = 0;
    float m_positionStart = 0;
};

} // namespace engine
