#pragma once

#include "engine/core/Vec2.h"
#include "engine/render/Rect.h"

namespace engine::DesignSpace {

// Design pixels are those of the 1920×1080 reference, origin top-left, y down, as in a screenshot.
// Screen pixels have the origin bottom-left, y up. Each axis is scaled on its own.
Vec2 ToScreen(Vec2 design);
Vec2 FromScreen(Vec2 screen);
Rect RectFromScreen(const Rect& screen);
// A length along the design height (pinch distances) in screen pixels.
float LengthToScreen(float designLength);

} // namespace engine::DesignSpace
