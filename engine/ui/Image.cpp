/*
 * Draws an image as one rectangle, a partly filled one or nine sliced pieces, all through AddRect.
 * Draw first fits the rectangle to the sprite's proportions when asked, then chooses by type, so
 * fills and slices work on the fitted rectangle. Local y runs up while the texture's v runs down,
 * which is why vertical pieces pair the top edge with the smaller v.
 */
#include "engine/ui/Image.h"

#include "engine/core/AssetNeeds.h"
#include "engine/core/Catalogue.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void Image::Draw(UiDrawContext& ctx) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rect rect = rt->GetRect();
    Color c = DrawColor();
    const Sprite* s = sprite.Get();
    // With no sprite or texture the rectangle is drawn in plain colour. Only the fill still
    // applies; slicing and aspect need a sprite to go by.
    if (!s || !s->texture) {
        if (type == ImageType::Filled) {
            float amount = Mathf::Clamp01(fillAmount);
            if (fillMethod == FillMethod::Horizontal) {
                float w = rect.w * amount;
                rect = {fillOrigin == 1 ? rect.x + rect.w - w : rect.x, rect.y, w, rect.h};
            } else {
                float h = rect.h * amount;
                rect = {rect.x, fillOrigin == 1 ? rect.y + rect.h - h : rect.y, rect.w, h};
            }
        }
        ctx.AddRect(nullptr, rect, 0, 0, 1, 1, c);
        return;
    }
    float tw = static_cast<float>(s->texture->Width()), th = static_cast<float>(s->texture->Height());
    // The sprite's pixel rectangle as fractions of its texture: x 64 and width 32 in a texture 128
    // wide give u from 0.5 to 0.75.
    float u0 = s->x / tw, u1 = (s->x + s->width) / tw, v0 = s->y / th, v1 = (s->y + s->height) / th;
    // Shrinks the longer side and lets the pivot place the remainder: a 2:1 sprite in 300 by 100
    // becomes 200 wide, and a pivot of 0.5 moves it 50 to the right. The height checks guard the
    // divisions.
    if (preserveAspect && s->height > 0 && rect.h > 0) {
        float aspect = static_cast<float>(s->width) / s->height;
        if (rect.w / rect.h > aspect) {
            float w = rect.h * aspect;
            rect = {rect.x + (rect.w - w) * rt->pivot.x, rect.y, w, rect.h};
        } else {
            float h = rect.w / aspect;
            rect = {rect.x, rect.y + (rect.h - h) * rt->pivot.y, rect.w, h};
        }
    }
    switch (type) {
    case ImageType::Simple:
        ctx.AddRect(s->texture.get(), rect, u0, v0, u1, v1, c);
        break;
    case ImageType::Sliced:
        if (s->HasBorder()) DrawSliced(ctx, *s, rect, c);
        else ctx.AddRect(s->texture.get(), rect, u0, v0, u1, v1, c);
        break;
    case ImageType::Filled: {
        float amount = Mathf::Clamp01(fillAmount);
        if (amount <= 0) break;
        if (fillMethod == FillMethod::Horizontal) {
            // Rectangle and texture are cut by the same fraction, so filling uncovers the picture
            // without stretching it.
            float w = rect.w * amount, du = (u1 - u0) * amount;
            if (fillOrigin == 1) ctx.AddRect(s->texture.get(), {rect.x + rect.w - w, rect.y, w, rect.h}, u1 - du, v0, u1, v1, c);
            else ctx.AddRect(s->texture.get(), {rect.x, rect.y, w, rect.h}, u0, v0, u0 + du, v1, c);
        } else {
            // At a quarter full, origin 1 keeps the top quarter of the picture and origin 0 the
            // bottom quarter.
            float h = rect.h * amount, dv = (v1 - v0) * amount;
            if (fillOrigin == 1) ctx.AddRect(s->texture.get(), {rect.x, rect.y + rect.h - h, rect.w, h}, u0, v0, u1, v0 + dv, c);
            else ctx.AddRect(s->texture.get(), {rect.x, rect.y, rect.w, h}, u0, v1 - dv, u1, v1, c);
        }
        break;
    }
    }
}

void Image::DrawSliced(UiDrawContext& ctx, const Sprite& s, const Rect& r, Color c) {
    float tw = static_cast<float>(s.texture->Width()), th = static_cast<float>(s.texture->Height());
    // Local units per sprite pixel: at 100 pixels per unit and a multiplier of 2 this is 0.5, so a
    // border of 20 is drawn 10 wide. The floor of 0.01 avoids dividing by zero.
    float unit = 100.f / (s.pixelsPerUnit * std::max(0.01f, pixelsPerUnitMultiplier));
    float left = s.borderLeft * unit, right = s.borderRight * unit, bottom = s.borderBottom * unit, top = s.borderTop * unit;
    // Borders wider than the rectangle shrink together.
    float sx = left + right > r.w ? r.w / (left + right) : 1.f, sy = bottom + top > r.h ? r.h / (bottom + top) : 1.f;
    left *= sx;
    right *= sx;
    bottom *= sy;
    top *= sy;
    float xs[4] = {r.x, r.x + left, r.x + r.w - right, r.x + r.w};
    float ys[4] = {r.y + r.h, r.y + r.h - top, r.y + bottom, r.y};  // top to bottom
    // Texture cuts use the unscaled borders, so a shrunken border still shows all of its art.
    float us[4] = {s.x / tw, (s.x + s.borderLeft) / tw, (s.x + s.width - s.borderRight) / tw, (s.x + s.width) / tw};
    float vs[4] = {s.y / th, (s.y + s.borderTop) / th, (s.y + s.height - s.borderBottom) / th, (s.y + s.height) / th};
    // Corners keep the border size while edges and middle stretch to fill the rest. Sides without
    // a border give empty pieces, which AddRect skips.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            ctx.AddRect(s.texture.get(), {xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]}, us[col], vs[row],
                        us[col + 1], vs[row + 1], c);
}

void Image::DeclareAssets(AssetNeeds& needs) const { needs.Sprite(sprite.Name()); }

void Image::Fields(FieldVisitor& v) {
    Graphic::Fields(v);
    v.Field("sprite", sprite.NameField(), Catalogue::Sprite);
    v.Field("type", type);
    v.Field("fillMethod", fillMethod);
    v.Field("fillAmount", fillAmount);
    v.Field("fillOrigin", fillOrigin);
    v.Field("preserveAspect", preserveAspect);
    v.Field("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

} // namespace engine
