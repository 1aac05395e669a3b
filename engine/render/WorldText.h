#pragma once

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextTexture.h"

#include <string>

namespace engine {

// A text in the world (guide texts beside the flight), drawn by the cameras in sorting order like a
// sprite. `fontSize` is the font's size in world units; the text is drawn at the screen's pixel size,
// so it stays sharp when a camera zooms. `pivot` places the block (0..1 from its bottom-left), lines
// align within it, and `maxWidth` (world units, 0 for none) wraps them. Fade it through `color`'s alpha.
class WorldText : public Renderer {
public:
    std::string text;
    float fontSize = 0.5f;
    bool bold = false;
    HorizontalAlign alignment = HorizontalAlign::Center;
    Vec2 pivot{0.5f, 0.5f};
    float maxWidth = 0;
    float lineSpacing = 1;
    Color color = Color::White();
    // A copy drawn behind the text, offset in world units; a clear colour draws none.
    Color shadowColor = Color::Clear();
    Vec2 shadowOffset{0.03f, -0.03f};

    void SetText(std::string value) { text = std::move(value); }
    float Alpha() const { return color.a; }
    void SetAlpha(float alpha) { color.a = alpha; }

    void Collect(DrawList& list, const Affine2D& toDevice, float alpha, const PixelRect& view) override;
    void Fields(FieldVisitor& v) override;

private:
    TextStyle StyleAt(float pixelsPerUnit) const;

    TextTexture m_texture;
};

} // namespace engine
