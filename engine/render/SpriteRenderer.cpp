/*
 * Turns a named sprite into one tinted quad. Collect looks the sprite up, sizes it through
 * DrawSize, places it by its pivot and the object's transform, and leaves before touching the draw
 * list when there is no texture or the quad is out of view. Fields and DeclareAssets hand out the
 * same sprite name.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/AssetNeeds.h"
#include "engine/core/Catalogue.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"

#include <utility>

namespace engine {

Vec2 SpriteRenderer::DrawSize() const {
    // Both sides must be above zero to count, so {2, 0} still gives the sprite's own size.
    if (size.x > 0 && size.y > 0) return size;
    const Sprite* s = sprite.Get();
    return s ? s->WorldSize() : Vec2{};
}

void SpriteRenderer::Collect(DrawList& list, const Affine2D& toDevice, float alpha, const PixelRect& view) {
    const Sprite* s = sprite.Get();
    if (!s || !s->texture) return;
    Vec2 extent = DrawSize();
    // The pivot is a fraction of the extent: 0.5 of a width of 4 spans -2 to 2.
    Vec2 min{-s->pivot.x * extent.x, -s->pivot.y * extent.y};
    Vec2 max = min + extent;
    Affine2D m = toDevice * GetTransform()->LocalToWorld();
    Vec2 corners[4] = {m.Apply({min.x, max.y}), m.Apply({max.x, max.y}), m.Apply({max.x, min.y}), m.Apply({min.x, min.y})};
    if (!Visible(corners, view)) return;
    float tw = static_cast<float>(s->texture->Width()), th = static_cast<float>(s->texture->Height());
    float u0 = s->x / tw, u1 = (s->x + s->width) / tw, v0 = s->y / th, v1 = (s->y + s->height) / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    list.Begin(s->texture.get(), Key());
    list.AddQuad(corners, uvs, color.WithAlpha(color.a * alpha));
}

void SpriteRenderer::DeclareAssets(AssetNeeds& needs) const { needs.Sprite(sprite.Name()); }

void SpriteRenderer::Fields(FieldVisitor& v) {
    v.Field("sprite", sprite.NameField(), Catalogue::Sprite);
    v.Field("color", color);
    v.Field("flipX", flipX);
    v.Field("flipY", flipY);
    v.Field("size", size);
    v.Field("sortingOrder", sortingOrder);
}

} // namespace engine
