/*
 * Converts points, rectangles and lengths between screen pixels and design pixels, scaling by the
 * screen size read afresh on each call and flipping y.
 */
#include "engine/automation/DesignSpace.h"

#include "engine/render/Screen.h"

namespace engine::DesignSpace {

namespace {
float ScaleX() { return static_cast<float>(Screen::Width()) / Screen::ReferenceWidth; }
float ScaleY() { return static_cast<float>(Screen::Height()) / Screen::ReferenceHeight; }
} // namespace

Vec2 ToScreen(Vec2 d) { return {d.x * ScaleX(), Screen::Height() - d.y * ScaleY()}; }

Vec2 FromScreen(Vec2 s) { return {s.x / ScaleX(), (Screen::Height() - s.y) / ScaleY()}; }

Rect RectFromScreen(const Rect& r) {
    // With y up, the top edge lies at y + h.
    Vec2 topLeft = FromScreen({r.x, r.y + r.h});
    return {topLeft.x, topLeft.y, r.w / ScaleX(), r.h / ScaleY()};
}

float LengthToScreen(float designLength) { return designLength * ScaleY(); }

} // namespace engine::DesignSpace
