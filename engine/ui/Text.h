#pragma once

#include "engine/render/TextRasterizer.h"
#include "engine/render/TextTexture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutSizes.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
NLOHMANN_JSON_SERIALIZE_ENUM(TextAnchor, {{TextAnchor::UpperLeft, "UpperLeft"},
                                          {TextAnchor::UpperCenter, "UpperCenter"},
                                          {TextAnchor::UpperRight, "UpperRight"},
                                          {TextAnchor::MiddleLeft, "MiddleLeft"},
                                          {TextAnchor::MiddleCenter, "MiddleCenter"},
                                          {TextAnchor::MiddleRight, "MiddleRight"},
                                          {TextAnchor::LowerLeft, "LowerLeft"},
                                          {TextAnchor::LowerCenter, "LowerCenter"},
                                          {TextAnchor::LowerRight, "LowerRight"}})

// A text in the rectangle: size in canvas units, colour, alignment and wrapping at the rectangle's
// width. Drawn at the screen's pixel size, so it stays sharp at any scale. U+200B draws nothing.
// Texts take no pointer unless `raycastTarget` is set, so a label never hides its button.
class Text : public Graphic, public ILayoutElement {
public:
    std::string text;
    float fontSize = 36;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1;

    Text();
    void SetText(std::string value) { text = std::move(value); }
    // The text as shown: without U+200B.
    std::string VisibleText() const;
    // Size of the laid-out text in canvas units (wrapping at the rectangle's width).
    Vec2 PreferredSize() const;
    // For layout: the width of the unwrapped text, and the height at the rectangle's width.
    LayoutSizes GetLayoutSizes(int axis) const override;
    HorizontalAlign HorizontalAlignment() const;

    void Draw(UiDrawContext& context) override;
    void Fields(FieldVisitor& v) override;

private:
    TextStyle StyleAt(float pixelScale) const;
    Vec2 Measure(const TextStyle& style) const;

    TextTexture m_texture;
    // The last two measurements (wrapped and unwrapped), which layout asks for every frame.
    struct Measured {
        std::string text;
        TextStyle style{};
        Vec2 size{};
        bool valid = false;
    };
    mutable Measured m_measured[2];
};

} // namespace engine
