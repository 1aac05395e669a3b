#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/render/TextRasterizer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// How a layer is filled: one colour, or a linear or radial gradient through colour stops.
struct ArtPaint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Color color = Color::White();
    Vec2 from{}, to{};         // linear: from → to; radial: from is the centre
    float radius = 1;
    std::vector<std::pair<float, Color>> stops;

    Color At(Vec2 p) const;
};

// One shape of a picture. Coordinates are pixels of the picture, origin top-left, y down.
struct ArtLayer {
    enum class Shape { Rect, RoundRect, Circle, Ellipse, Polygon, Star, Line, Text, Use };
    Shape shape = Shape::Rect;
    float x = 0, y = 0, w = 0, h = 0;   // rect, roundrect, text box
    float corner[4] = {0, 0, 0, 0};     // roundrect radii: top-left, top-right, bottom-right, bottom-left
    Vec2 center{};                      // circle, ellipse, star, regular polygon
    Vec2 radii{};                       // circle (x), ellipse (x, y); star: outer (x), inner (y)
    std::vector<Vec2> points;           // polygon (made for stars and regular polygons), line; a
                                        // "smooth" one holds the curve through the given points
    float lineWidth = 4;
    bool closed = false;

    std::string text;
    TextStyle textStyle;

    // "use": the layers of another recipe, mirrored left to right within its width when `flip`,
    // scaled about the picture's origin, moved, then turned by `rotation` about `origin` (by default
    // the centre of the placed picture); their opacity is multiplied by `opacity`.
    std::string use;
    Vec2 useOffset{};
    float useScale = 1;
    bool useFlip = false;
    bool useOriginGiven = false;

    ArtPaint fill;
    bool hasFill = true;
    bool hasOutline = false;
    Color outlineColor = Color::Black();
    float outlineWidth = 0;
    bool hasShadow = false;
    Color shadowColor = Color(0, 0, 0, 0.25f);
    Vec2 shadowOffset{0, 4};
    float shadowBlur = 6;
    float opacity = 1;

    // Turned by `rotation` degrees (clockwise on the picture) about `origin`, and drawn `repeat`
    // times, each copy turned `repeatRotation` degrees further.
    float rotation = 0;
    Vec2 origin{};
    int repeat = 1;
    float repeatRotation = 0;
};

// A picture to make: its size, pivot, scale, nine-slice borders and layers. A sprite sheet is cut
// into `columns` × `rows` cells, of which the first `frames` are sprites of their own, named
// "<name>/0", "<name>/1", … (left to right, then down); a layer with "cell": k is drawn in cell k,
// its coordinates relative to that cell.
struct ArtRecipe {
    std::string name;
    int width = 64, height = 64;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    float border[4] = {0, 0, 0, 0};  // left, bottom, right, top
    std::vector<ArtLayer> layers;
    int columns = 1, rows = 1;
    int frames = 0;  // 0: not a sheet

    int CellWidth() const { return width / columns; }
    int CellHeight() const { return height / rows; }
    std::string FrameName(int frame) const { return name + "/" + std::to_string(frame); }
};

using ArtPalette = std::map<std::string, Color>;

// Reads one recipe; throws std::runtime_error naming the layer and field at fault.
// Colours are "#rrggbb", "#rrggbbaa", [r, g, b, a] in 0..1, or a palette name.
ArtRecipe ParseArtRecipe(const std::string& name, const nlohmann::json& json, const ArtPalette& palette);
// Replaces every "use" layer by the layers of the recipe it names (found by `find`, null when
// unknown), themselves expanded. Throws std::runtime_error on an unknown name or a loop.
ArtRecipe ExpandArtRecipe(const ArtRecipe& recipe, const std::function<const ArtRecipe*(const std::string&)>& find);
// The layer scaled about the picture's origin by `scale`, then moved by `offset`.
ArtLayer MovedArtLayer(const ArtLayer& layer, Vec2 offset, float scale);
// The layer mirrored left to right within a picture `width` wide.
ArtLayer FlippedArtLayer(const ArtLayer& layer, float width);
// The layer turned `degrees` clockwise about `pivot`.
ArtLayer TurnedArtLayer(const ArtLayer& layer, float degrees, Vec2 pivot);
// A smooth curve through the points (Catmull-Rom), closed back to the first point when `closed`.
std::vector<Vec2> SmoothArtCurve(const std::vector<Vec2>& points, bool closed);
Color ParseArtColor(const nlohmann::json& json, const ArtPalette& palette);

} // namespace engine
