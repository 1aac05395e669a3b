/*
 * Draws one textured or plain rectangle for a graphic by carrying it from local units to device
 * pixels, and visits the settings graphics share.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

void UiDrawContext::AddRect(Texture* texture, const Rect& r, float u0, float v0, float u1, float v1, Color color) {
    // Callers may pass pieces of no size, such as an empty fill or a missing border; they are
    // dropped here.
    if (r.w <= 0 || r.h <= 0) return;
    // Corners run top-left, top-right, bottom-right, bottom-left, and the texture coordinates
    // below must keep that order.
    Vec2 corners[4] = {toDevice.Apply({r.x, r.y + r.h}), toDevice.Apply({r.x + r.w, r.y + r.h}),
                       toDevice.Apply({r.x + r.w, r.y}), toDevice.Apply({r.x, r.y})};
    // Unturned rectangles snap to whole pixels, so the pieces of a sliced image meet without seams.
    if (toDevice.b == 0 && toDevice.c == 0)
        for (Vec2& corner : corners) corner = {std::round(corner.x), std::round(corner.y)};
    Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    list.Begin(texture);
    list.AddQuad(corners, uvs, color.WithAlpha(color.a * alpha));
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Fields(FieldVisitor& v) {
    v.Field("color", color);
    v.Field("raycastTarget", raycastTarget);
}

} // namespace engine
