#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/media/VideoTrack.h"
#include "engine/render/TextRasterizer.h"

#include <limits>
#include <string>

namespace engine {

// Where an element is and how it looks at one moment of the film. Positions are in the film's
// frame: pixels from its top-left corner, y down; rotation in degrees, clockwise.
struct VideoElementState {
    bool visible = false;
    Vec2 position{};  // centre
    Vec2 size{};
    float rotation = 0;
    float scale = 1;
    Color color = Color::White();  // alpha holds the opacity and the fades
};

// One thing on the film's frame: a plain shape, a picture or a text, shown from `from` to `to`
// seconds of the film, fading in and out, its properties moved by keys.
struct VideoElement {
    enum class Kind { Shape, Sprite, Text };
    enum class Shape { Rect, RoundRect, Circle, Star };

    std::string id;
    Kind kind = Kind::Shape;
    Shape shape = Shape::Rect;
    std::string sprite;
    std::string text;
    float fontSize = 64;
    bool bold = false;
    HorizontalAlign align = HorizontalAlign::Center;

    float from = 0;
    float to = std::numeric_limits<float>::infinity();
    float fadeIn = 0;
    float fadeOut = 0;

    // A gentle sway added to the position: offset × sin(2π · time / period).
    Vec2 waveOffset{};
    float wavePeriod = 0;

    VideoTrack<Vec2> position{Vec2{}};
    VideoTrack<Vec2> size{Vec2{100, 100}};
    VideoTrack<float> rotation{0.f};
    VideoTrack<float> scale{1.f};
    VideoTrack<float> opacity{1.f};
    VideoTrack<Color> color{Color::White()};

    VideoElementState StateAt(float filmTime) const;
};

} // namespace engine
