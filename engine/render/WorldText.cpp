/*
 * Draws a text block as one textured quad, with an optional shadow quad behind it. Collect works
 * out how many device pixels a world unit covers, and StyleAt turns the world-unit settings into
 * pixel settings for the text texture. The texture's size is then divided by the same scale, so
 * its pixels match the device's in height.
 */
#include "engine/render/WorldText.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace engine {

TextStyle WorldText::StyleAt(float pixelsPerUnit) const {
    TextStyle style;
    // Never below one pixel, however far the camera zooms out. A font size of 0.5 at 100 pixels
    // per unit gives 50.
    style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * pixelsPerUnit)));
    style.bold = bold;
    style.align = alignment;
    style.wrap = maxWidth > 0;
    style.maxWidth = maxWidth > 0 ? static_cast<int>(std::floor(maxWidth * pixelsPerUnit)) : 0;
    style.lineSpacing = lineSpacing;
    return style;
}

void WorldText::Collect(DrawList& list, const Affine2D& toDevice, float alpha, const PixelRect& view) {
    if (text.empty() || color.a * alpha <= 0 || fontSize <= 0) return;
    Affine2D m = toDevice * GetTransform()->LocalToWorld();
    float pixelsPerUnit = std::fabs(m.Scale().y);
    // Written as a negation so that a NaN scale is turned away along with zero, before the
    // divisions below.
    if (!(pixelsPerUnit > 0)) return;
    Texture* texture = m_texture.Get(text, StyleAt(pixelsPerUnit));
    if (!texture) return;
    float w = texture->Width() / pixelsPerUnit, h = texture->Height() / pixelsPerUnit;
    // A 200x50 texture at 100 pixels per unit is 2x0.5 units; a centred pivot puts its lower left
    // corner at (-1, -0.25).
    Vec2 min{-pivot.x * w, -pivot.y * h};
    Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto quad = [&](Vec2 offset, Color tint) {
        Vec2 lo = min + offset, hi = lo + Vec2{w, h};
        // Corners start at the top left, in step with the uvs, whose v runs downwards.
        Vec2 corners[4] = {m.Apply({lo.x, hi.y}), m.Apply({hi.x, hi.y}), m.Apply({hi.x, lo.y}), m.Apply({lo.x, lo.y})};
        if (!Visible(corners, view)) return;
        list.Begin(texture, Key());
        list.AddQuad(corners, uvs, tint.WithAlpha(tint.a * alpha));
    };
    // Added first so that the text covers it, and scaled by the text's alpha so that both fade
    // together.
    if (shadowColor.a > 0) quad(shadowOffset, shadowColor.WithAlpha(shadowColor.a * color.a));
    quad({}, color);
}

void WorldText::Fields(FieldVisitor& v) {
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("bold", bold);
    v.Field("alignment", alignment);
    v.Field("pivot", pivot);
    v.Field("maxWidth", maxWidth);
    v.Field("lineSpacing", lineSpacing);
    v.Field("color", color);
    v.Field("shadowColor", shadowColor);
    v.Field("shadowOffset", shadowOffset);
    v.Field("sortingOrder", sortingOrder);
}

} // namespace engine
