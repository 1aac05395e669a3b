/*
 * Measures a string for layout and draws it as one textured rectangle. StyleAt turns the settings
 * into device pixels for both jobs: layout asks at scale 1, drawing at the canvas's pixel scale,
 * and Draw divides the texture's size by that scale to get back to canvas units.
 */
#include "engine/ui/Text.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/Texture.h"
#include "engine/render/Utf8.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

Text::Text() { raycastTarget = false; }

std::string Text::VisibleText() const { return Utf8::WithoutZeroWidthSpaces(text); }

HorizontalAlign Text::HorizontalAlignment() const {
    // The alignments form rows of three: value 5 is column 2, row 1, so right and middle.
    int column = static_cast<int>(alignment) % 3;
    return column == 0 ? HorizontalAlign::Left : column == 1 ? HorizontalAlign::Center : HorizontalAlign::Right;
}

TextStyle Text::StyleAt(float pixelScale) const {
    TextStyle style;
    // Rounding a tiny font could give 0, so one pixel is the least.
    style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * pixelScale)));
    style.bold = bold;
    style.align = HorizontalAlignment();
    style.lineSpacing = lineSpacing;
    RectTransform* rt = GetRectTransform();
    style.wrap = wrap && rt;
    style.maxWidth = rt ? static_cast<int>(std::floor(rt->GetRect().w * pixelScale)) : 0;
    return style;
}

Vec2 Text::Measure(const TextStyle& style) const {
    // Wrapped and unwrapped results have separate slots, because layout asks for both and a single
    // slot would be overwritten each time.
    Measured& slot = m_measured[style.wrap ? 1 : 0];
    if (!slot.valid || slot.text != text || !(slot.style == style)) slot = {text, style, TextRasterizer::Measure(text, style), true};
    return slot.size;
}

Vec2 Text::PreferredSize() const { return Measure(StyleAt(1)); }

LayoutSizes Text::GetLayoutSizes(int axis) const {
    TextStyle style = StyleAt(1);
    if (axis == 0) {
        // The preferred width is that of unbroken lines; wrapping at the current width would make
        // the answer depend on the width being decided. Height does use the current width.
        style.wrap = false;
        style.maxWidth = 0;
    }
    Vec2 size = Measure(style);
    return {0, axis == 0 ? size.x : size.y, 0};
}

void Text::Draw(UiDrawContext& ctx) {
    RectTransform* rt = GetRectTransform();
    if (!rt || text.empty()) return;
    Texture* texture = m_texture.Get(text, StyleAt(ctx.pixelScale));
    if (!texture) return;
    Rect r = rt->GetRect();
    float w = texture->Width() / ctx.pixelScale, h = texture->Height() / ctx.pixelScale;
    int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float x = column == 0 ? r.x : column == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w;
    // Y grows upwards, so the top row is placed down from the rectangle's upper edge.
    float y = row == 0 ? r.y + r.h - h : row == 1 ? r.y + (r.h - h) * 0.5f : r.y;
    // Whole device pixels keep glyph edges crisp.
    x = std::round(x * ctx.pixelScale) / ctx.pixelScale;
    y = std::round(y * ctx.pixelScale) / ctx.pixelScale;
    ctx.AddRect(texture, {x, y, w, h}, 0, 0, 1, 1, DrawColor());
}

void Text::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("bold", bold);
    v.Field("alignment", alignment);
    v.Field("wrap", wrap);
    v.Field("lineSpacing", lineSpacing);
}

} // namespace engine
