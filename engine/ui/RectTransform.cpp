/*
 * Turns anchors, pivot and size delta into a local rectangle and keeps the Transform in step with
 * the anchored position. Layout stores the rectangle and a reference point in the parent; the
 * Transform's position is that point plus the anchored position. The Transform's version is noted
 * after each write, so a different version at the next layout reveals a move by other code, which
 * is then read back instead of overwritten.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

Rect RectTransform::GetRect() const {
    if (m_laidOut) return m_rect;
    // Before the first layout no parent rectangle is known, so the size delta stands in for the
    // whole size.
    return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

void RectTransform::WritePosition() {
    Transform* t = GetTransform();
    Vec3 local = t->LocalPosition();
    Vec3 wanted{m_anchorReference.x + anchoredPosition.x, m_anchorReference.y + anchoredPosition.y, local.z};
    if (!(wanted == local)) t->SetLocalPosition(wanted);
    // Read after the write, so that ApplyLayout does not take our own move for someone else's.
    m_writtenVersion = t->Version();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    anchoredPosition = position;
    if (m_laidOut) WritePosition();
}

void RectTransform::ApplyLayout(const Rect& parent) {
    Transform* t = GetTransform();
    // Someone moved the Transform since the last layout: that move is the new anchored position.
    if (m_laidOut && t->Version() != m_writtenVersion) anchoredPosition = t->LocalPosition().xy() - m_anchorReference;
    Vec2 lo{parent.x + parent.w * anchorMin.x, parent.y + parent.h * anchorMin.y};
    Vec2 hi{parent.x + parent.w * anchorMax.x, parent.y + parent.h * anchorMax.y};
    // In a parent from 0 to 400, anchors 0.25 and 0.75 span 100 to 300; a size delta of -20 makes
    // the width 180, and a pivot of 0.5 puts the reference at 200.
    Vec2 size = (hi - lo) + sizeDelta;
    m_anchorReference = {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    m_rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    m_laidOut = true;
    WritePosition();
}

void RectTransform::SetRootLayout(Vec2 size) {
    m_rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    sizeDelta = size;
    // A root stays where its Transform already is: that place becomes the reference, and the
    // anchored position starts again from zero.
    m_anchorReference = GetTransform()->LocalPosition().xy();
    anchoredPosition = {};
    m_laidOut = true;
    m_writtenVersion = GetTransform()->Version();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect r = GetRect();
    // Adding only the difference keeps the part of the size that comes from the anchors: width 180
    // with size delta -20, asked to be 200, ends with size delta 0.
    if (axis == Axis::Horizontal) sizeDelta.x += size - r.w;
    else sizeDelta.y += size - r.h;
    // The stored rectangle changes at once, so Size() is right before the next layout; the
    // rectangle grows around its pivot.
    if (m_laidOut) {
        if (axis == Axis::Horizontal) m_rect = {-pivot.x * size, m_rect.y, size, m_rect.h};
        else m_rect = {m_rect.x, -pivot.y * size, m_rect.w, size};
    }
}

// Once laid out, the stored rectangle keeps its old size until the next ApplyLayout.
void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    sizeDelta = {};
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
    Rect r = GetRect();
    Affine2D m = GetTransform()->LocalToWorld();
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.h});
    out[2] = m.Apply({r.x + r.w, r.y + r.h});
    out[3] = m.Apply({r.x + r.w, r.y});
}

Rect RectTransform::ScreenRect() const {
    Vec2 c[4];
    GetWorldCorners(c);
    Vec2 lo{std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y})};
    Vec2 hi{std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
    return Rect::FromMinMax(lo, hi);
}

Vec2 RectTransform::ScreenToLocalPoint(Vec2 screen) const { return GetTransform()->WorldToLocal().Apply(screen); }

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    // Tested in local units because the screen bounds of a rotated rectangle also cover points
    // outside it. Points on an edge count as inside.
    Vec2 p = ScreenToLocalPoint(screen);
    Rect r = GetRect();
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h;
}

void RectTransform::Fields(FieldVisitor& v) {
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
}

} // namespace engine
