#pragma once

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"

#include <string>

namespace engine {

// Draws a sprite at the object's transform: its natural size (pixels / pixels per unit) or `size`
// when set, tinted by `color`, optionally mirrored.
class SpriteRenderer : public Renderer {
public:
    SpriteHandle sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    Vec2 size{};  // world units; zero keeps the sprite's own size

    void SetSprite(std::string name) { sprite.SetName(std::move(name)); }
    // The size drawn, in local units.
    Vec2 DrawSize() const;

    void Collect(DrawList& list, const Affine2D& toDevice, float alpha, const PixelRect& view) override;
    void Fields(FieldVisitor& v) override;
    void DeclareAssets(AssetNeeds& needs) const override;
};

} // namespace engine
