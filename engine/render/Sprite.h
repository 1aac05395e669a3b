#pragma once

#include "engine/core/Vec2.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

// A named picture: a region of a texture with a pivot, a scale to world units and nine-slice borders.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    int x = 0, y = 0, width = 0, height = 0;  // region in texture pixels, origin top-left
    Vec2 pivot{0.5f, 0.5f};                   // 0..1 from the bottom-left corner
    float pixelsPerUnit = 100;
    // Nine-slice borders in pixels: left, bottom, right, top.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    bool placeholder = false;
    bool fromCache = false;  // read from the disk cache rather than painted

    Vec2 WorldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
    bool HasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }
};

} // namespace engine
