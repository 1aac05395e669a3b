/*
 * Moves a content rectangle under a viewport by pointer drag, wheel and code, then lets it glide
 * or spring back once released. Each route ends in MoveContent, which skips locked axes and raises
 * the change event, and CalculateOffset measures how far a proposed move would leave the viewport
 * uncovered. LateUpdate carries the motion on between events. The routes share m_velocity and
 * m_previousPosition: a drag's speed is the distance moved since the previous position, so jumps
 * that must not turn into a glide also reset that position.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// Resistance for content pulled past its edge: the result grows with the pull but stays below
// viewSize. In a view of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5. The sign
// follows the pull.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.f : 1.f);
}

// A critically damped spring towards `target` (the smoothing of Unity-style scroll views).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // A step that would pass the target lands on it instead, with zero velocity, so the spring
    // does not swing to the other side.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0;
    }
    return output;
}

} // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

Vec2 ScrollRect::ContentPosition() const {
    const RectTransform* c = content.Get();
    return c ? c->anchoredPosition : Vec2{};
}

void ScrollRect::SetContentPosition(Vec2 position) {
    MoveContent(position);
    // Without this, a jump made during a drag would be measured by LateUpdate as pointer speed.
    m_previousPosition = ContentPosition();
}

void ScrollRect::MoveContent(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vec2 current = c->anchoredPosition;
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    // An unchanged position raises nothing, so listeners hear only real moves, and they hear them
    // after the content is in place.
    if (position == current) return;
    c->SetAnchoredPosition(position);
    onValueChanged.Raise(NormalizedPosition());
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    return v ? v->GetRect() : Rect{};
}

// The corners go through world space into the viewport's local space, so the two rectangles can be
// compared directly. Rotated content is represented by the upright box around its corners.
Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Vec2 corners[4];
    c->GetWorldCorners(corners);
    Affine2D toView = v->GetTransform()->WorldToLocal();
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}, hi = -lo;
    for (Vec2 corner : corners) {
        Vec2 p = toView.Apply(corner);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Rect bounds = Rect::FromMinMax(lo, hi);
    // Content smaller than the view is treated as filling it around its pivot, so it does not drift.
    Rect view = ViewBounds();
    Vec2 pivot = c->pivot;
    // With a view of 100, content 60 high and pivot.y 1, the bottom edge drops by 40 and the top
    // stays, so short content rests against its pivot side.
    if (bounds.w < view.w) {
        float grow = view.w - bounds.w;
        bounds.x -= grow * pivot.x;
        bounds.w = view.w;
    }
    if (bounds.h < view.h) {
        float grow = view.h - bounds.h;
        bounds.y -= grow * pivot.y;
        bounds.h = view.h;
    }
    return bounds;
}

// The correction is signed, to be added to the position. With a view spanning 0 to 100 and content
// that would span 20 to 220, x gets -20. ContentBounds is at least as large as the view, so a gap
// can open on one side of an axis but not on both.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{};
    if (movementType == ScrollMovement::Unrestricted || !content) return offset;
    Rect view = ViewBounds(), bounds = ContentBounds();
    Vec2 lo = bounds.Min() + delta, hi = bounds.Max() + delta;
    if (horizontal) {
        if (lo.x > view.x) offset.x = view.x - lo.x;
        else if (hi.x < view.x + view.w) offset.x = view.x + view.w - hi.x;
    }
    if (vertical) {
        if (hi.y < view.y + view.h) offset.y = view.y + view.h - hi.y;
        else if (lo.y > view.y) offset.y = view.y - lo.y;
    }
    return offset;
}

Vec2 ScrollRect::NormalizedPosition() const {
    Rect view = ViewBounds(), bounds = ContentBounds();
    auto axis = [](float viewMin, float viewSize, float boundsMin, float boundsSize) {
        float range = boundsSize - viewSize;
        // The overhang is the divisor, so content that fits reports 0. A view of 100 over content
        // 300 wide starting at -50 gives 50 / 200 = 0.25.
        return range > 0.001f ? Mathf::Clamp01((viewMin - boundsMin) / range) : 0.f;
    };
    return {axis(view.x, view.w, bounds.x, bounds.w), axis(view.y, view.h, bounds.y, bounds.h)};
}

Vec2 ScrollRect::VisibleFraction() const {
    Rect view = ViewBounds(), bounds = ContentBounds();
    auto axis = [](float viewSize, float boundsSize) { return boundsSize > 0 ? Mathf::Clamp01(viewSize / boundsSize) : 1.f; };
    return {axis(view.w, bounds.w), axis(view.h, bounds.h)};
}

void ScrollRect::SetNormalizedPosition(Vec2 normalized) {
    Rect view = ViewBounds(), bounds = ContentBounds();
    Vec2 position = ContentPosition();
    float rangeX = bounds.w - view.w, rangeY = bounds.h - view.h;
    // Move the content's edge to where that fraction of its overhang puts it.
    if (rangeX > 0) position.x += (view.x - normalized.x * rangeX) - bounds.x;
    if (rangeY > 0) position.y += (view.y - normalized.y * rangeY) - bounds.y;
    SetContentPosition(position);
    // Otherwise the speed left from an earlier drag would carry the content away from the
    // requested place.
    StopMovement();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != 0 || !IsActiveAndEnabled() || !View()) return;
    m_velocity = {};
    m_pointerStart = View()->ScreenToLocalPoint(e.position);
    m_contentStart = ContentPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || e.button != 0 || !View()) return;
    // Pointer motion in viewport units is content motion when content sits under the viewport
    // without extra rotation or scale (the usual layout).
    Vec2 pointer = View()->ScreenToLocalPoint(e.position);
    // Measured from where the drag began, not from the last event, so the rubber resistance is
    // applied once to the whole pull instead of building up. CalculateOffset needs the distance
    // from the current position, since its bounds are the current ones.
    Vec2 position = m_contentStart + (pointer - m_pointerStart);
    Vec2 offset = CalculateOffset(position - ContentPosition());
    position += offset;
    // The position is on the edge by now. Subtracting the damped offset lets it out again: a pull
    // of 100 past the edge of a 100-unit view shows as about 35.5. Clamped content stays on the
    // edge.
    if (movementType == ScrollMovement::Elastic) {
        Rect view = ViewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.w);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.h);
    }
    MoveContent(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == 0) m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    // Wheel up shows what is above: the content moves down.
    Vec2 delta{e.scrollDelta.x, -e.scrollDelta.y};
    // A list that scrolls along one axis takes the stronger wheel axis, so a sideways wheel also
    // moves a vertical list.
    if (vertical && !horizontal && std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    if (horizontal && !vertical && std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    Vec2 position = ContentPosition() + delta * scrollSensitivity;
    if (movementType != ScrollMovement::Unrestricted) position += CalculateOffset(position - ContentPosition());
    MoveContent(position);
    // Wheel steps stop hard at the edge, even for Elastic, and leave no speed behind for
    // LateUpdate to pick up.
    m_previousPosition = ContentPosition();
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = {};
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::UnscaledDeltaTime();
    Vec2 offset = CalculateOffset({});
    // Resting content skips this block, and a held pointer keeps the spring and glide from pulling
    // against it.
    if (!m_dragging && dt > 0 && (offset.x != 0 || offset.y != 0 || m_velocity.x != 0 || m_velocity.y != 0)) {
        Vec2 position = ContentPosition();
        float* pos[2] = {&position.x, &position.y};
        float* vel[2] = {&m_velocity.x, &m_velocity.y};
        float off[2] = {offset.x, offset.y};
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == ScrollMovement::Elastic && off[axis] != 0) {
                float speed = *vel[axis];
                *pos[axis] = SmoothDamp(*pos[axis], *pos[axis] + off[axis], speed, elasticity, dt);
                // Speeds under one unit per second become zero, so the motion ends instead of
                // creeping on.
                if (std::fabs(speed) < 1) speed = 0;
                *vel[axis] = speed;
            } else if (inertia) {
                *vel[axis] *= std::pow(decelerationRate, dt);
                // The power of dt makes the decay independent of frame rate: at a rate of 0.135, a
                // speed of 1000 is 135 after one second, however many frames that took.
                if (std::fabs(*vel[axis]) < 1) *vel[axis] = 0;
                *pos[axis] += *vel[axis] * dt;
            } else {
                *vel[axis] = 0;
            }
        }
        if (movementType == ScrollMovement::Clamped) position += CalculateOffset(position - ContentPosition());
        MoveContent(position);
    }
    // Blends towards the speed of this frame, by a fifth when dt is 0.02, so one uneven frame
    // before release does not decide the glide.
    if (m_dragging && inertia && dt > 0) {
        Vec2 fresh = (ContentPosition() - m_previousPosition) / dt;
        m_velocity = Vec2::Lerp(m_velocity, fresh, std::min(1.f, dt * 10));
    }
    m_previousPosition = ContentPosition();
}

void ScrollRect::Fields(FieldVisitor& v) {
    v.Field("content", content);
    v.Field("viewport", viewport);
    v.Field("horizontal", horizontal);
    v.Field("vertical", vertical);
    v.Field("movementType", movementType);
    v.Field("elasticity", elasticity);
    v.Field("inertia", inertia);
    v.Field("decelerationRate", decelerationRate);
    v.Field("scrollSensitivity", scrollSensitivity);
}

} // namespace engine
