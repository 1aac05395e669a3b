#pragma once

#include "engine/core/Vec2.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
NLOHMANN_JSON_SERIALIZE_ENUM(HorizontalAlign, {{HorizontalAlign::Left, "Left"},
                                               {HorizontalAlign::Center, "Center"},
                                               {HorizontalAlign::Right, "Right"}})

struct TextStyle {
    int pixelSize = 32;
    bool bold = false;
    HorizontalAlign align = HorizontalAlign::Left;
    // Wraps at spaces (and at U+200B) to stay within maxWidth pixels; long words break anywhere.
    bool wrap = false;
    int maxWidth = 0;
    float lineSpacing = 1.f;

    bool operator==(const TextStyle&) const = default;
};

// Lays text out in lines and draws it white on transparent through the font chain; the caller
// tints it. U+200B takes no room and draws nothing.
class TextRasterizer {
public:
    // Null for text that draws nothing. The surface is as wide as the widest line.
    static SDL_Surface* Render(std::string_view utf8, const TextStyle& style);
    // Size in pixels of the laid-out text.
    static Vec2 Measure(std::string_view utf8, const TextStyle& style);
    // Width in pixels of one line of text.
    static float LineWidth(std::u32string_view line, const TextStyle& style);
    static float LineHeight(const TextStyle& style);
    // The lines as Render draws them (wrapped, spaces at the breaks dropped).
    static std::vector<std::u32string> Layout(std::string_view utf8, const TextStyle& style);
};

} // namespace engine
