/*
 * Keeps a thumb in step with a ScrollRect in both directions. LateUpdate sets the thumb's length
 * and place from the view's position; dragging writes only the view's position, and the thumb
 * follows at the next LateUpdate.
 */
#include "engine/ui/VerticalScrollbar.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace engine {

void VerticalScrollbar::Fields(FieldVisitor& v) {
    v.Field("scrollRect", scrollRect);
    v.Field("thumb", thumb);
    v.Field("minThumbLength", minThumbLength);
}

float VerticalScrollbar::TrackLength() const {
    const auto* track = GetComponent<RectTransform>();
    return track ? track->Size().y : 0;
}

float VerticalScrollbar::ThumbLength(float visibleFraction) const {
    float track = TrackLength();
    // On a track of 400, a visible fraction of 0.25 gives 100 and 0.05 gives the minimum of 40.
    // The track's length caps both, so a track of 30 gets a thumb of 30.
    return std::min(track, std::max(minThumbLength, track * visibleFraction));
}

void VerticalScrollbar::ShowBar(bool show) {
    // Only the Image is switched off, as this component sits on the track object itself.
    if (auto* image = GetComponent<Image>()) image->SetEnabled(show);
    if (thumb && thumb->GetGameObject()->ActiveSelf() != show) thumb->GetGameObject()->SetActive(show);
}

void VerticalScrollbar::LateUpdate() {
    ScrollRect* view = scrollRect.Get();
    RectTransform* bar = thumb.Get();
    if (!view || !bar) return;
    float fraction = view->VisibleFraction().y;
    // Content that fits needs no bar.
    if (fraction >= 0.999f) {
        ShowBar(false);
        return;
    }
    ShowBar(true);
    float length = ThumbLength(fraction);
    // Stretched across the track's width and hung from its top edge, so the offset below is the
    // distance down from the top.
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    bar->sizeDelta = {0, length};
    // Normalized 1 is the top of the content: the thumb at the top of the track.
    bar->SetAnchoredPosition({0, -(1 - view->NormalizedPosition().y) * (TrackLength() - length)});
}

void VerticalScrollbar::OnBeginDrag(PointerEventData& e) {
    const auto* track = GetComponent<RectTransform>();
    if (e.button != 0 || !track || !scrollRect) return;
    // Measured in the track's space, which stays put while the thumb moves.
    m_pointerStart = track->ScreenToLocalPoint(e.position).y;
    m_positionStart = scrollRect->NormalizedPosition().y;
}

void VerticalScrollbar::OnDrag(PointerEventData& e) {
    const auto* track = GetComponent<RectTransform>();
    ScrollRect* view = scrollRect.Get();
    if (e.button != 0 || !track || !view) return;
    float travel = TrackLength() - ThumbLength(view->VisibleFraction().y);
    // The thumb fills the track; this also avoids dividing by zero below.
    if (travel <= 0) return;
    // The thumb follows the pointer; local y grows upwards, as the normalized position does.
    float moved = track->ScreenToLocalPoint(e.position).y - m_pointerStart;
    Vec2 position = view->NormalizedPosition();
    // Counted from the start of the drag, so clamping at an end loses no movement: 150 up on a
    // travel of 300 adds 0.5.
    position.y = Mathf::Clamp01(m_positionStart + moved / travel);
    view->SetNormalizedPosition(position);
}

} // namespace engine
