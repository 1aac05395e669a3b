/*
 * Turns JSON descriptions of pictures into recipes made of layers, and flattens recipes that draw
 * other recipes. Parsing reads the size and the cell grid first, because a layer's default
 * rectangle, its default centre and its place in a sheet come from them. Expansion then walks the
 * layers depth first, replacing each "use" by the used recipe's own expanded layers, which are
 * mirrored, scaled and moved, then turned, in that order. The geometry helpers return changed
 * copies, so the recipes being read stay as they were. Bad input ends in an exception, and one met
 * while reading a layer carries the recipe's name and the layer's index.
 */
#include "engine/render/ArtRecipe.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace engine {

using nlohmann::json;

// Colour at point p. A linear gradient projects p onto the line between its ends: from (0,0) to
// (10,0), p (5,3) gives 50 / 100 = 0.5, and the sideways 3 has no effect. A radial one divides the
// distance from its centre by its radius.
Color ArtPaint::At(Vec2 p) const {
    // A gradient without stops falls back to the plain colour, which also keeps front() and back()
    // below off an empty list.
    if (kind == Kind::Solid || stops.empty()) return color;
    float t;
    if (kind == Kind::Linear) {
        Vec2 d = to - from;
        float len2 = d.SqrLength();
        // Ends that coincide give 0, hence the first stop's colour, instead of a division by zero.
        t = len2 > 0 ? Vec2::Dot(p - from, d) / len2 : 0;
    } else {
        t = radius > 0 ? Vec2::Distance(p, from) / radius : 0;
    }
    t = Mathf::Clamp01(t);
    if (t <= stops.front().first) return stops.front().second;
    // Takes the first stop at or past t, so the offsets have to rise through the list. Two stops
    // at one offset make a hard edge: with red and blue both at 0.5, t = 0.5 is still red and
    // anything just above it blends on from blue.
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            float span = stops[i].first - stops[i - 1].first;
            float k = span > 0 ? (t - stops[i - 1].first) / span : 1;
            return Color::Lerp(stops[i - 1].second, stops[i].second, k);
        }
    }
    // Reached when t lies past the last stop, as with stops that end at 0.8 and t = 0.9.
    return stops.back().second;
}

// A string that doesn't start with '#' is looked up in the palette and must be there. Other
// values, '#' strings included, go to Color's own from_json.
Color ParseArtColor(const json& j, const ArtPalette& palette) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (!s.empty() && s[0] != '#') {
            auto it = palette.find(s);
            if (it == palette.end()) throw std::runtime_error("unknown palette colour \"" + s + "\"");
            return it->second;
        }
    }
    Color c;
    from_json(j, c);
    return c;
}

namespace {

// The numbers that decide how much painting there is: bounded, so that no recipe can hang the painter
// or make it ask for more memory than there is.
template <typename T>
T Within(T value, T low, T high, const char* what) {
    // Written as "inside the range" rather than "outside it" so that a NaN, which fails both
    // comparisons, is refused too.
    if (value >= low && value <= high) return value;
    std::ostringstream text;
    text << what << " must be from " << low << " to " << high;
    throw std::runtime_error(text.str());
}

Vec2 ReadVec2(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

// Anything but an object is read as one solid colour. An object is a gradient, linear unless its
// type says otherwise.
ArtPaint ReadPaint(const json& j, const ArtPalette& palette) {
    ArtPaint paint;
    if (!j.is_object()) {
        paint.color = ParseArtColor(j, palette);
        return paint;
    }
    std::string type = j.value("type", "linear");
    if (type == "linear") {
        paint.kind = ArtPaint::Kind::Linear;
        paint.from = ReadVec2(j.at("from"));
        paint.to = ReadVec2(j.at("to"));
    } else if (type == "radial") {
        paint.kind = ArtPaint::Kind::Radial;
        paint.from = ReadVec2(j.at("center"));
        paint.radius = j.at("radius").get<float>();
    } else {
        throw std::runtime_error("unknown gradient type \"" + type + "\"");
    }
    const json& stops = j.at("stops");
    // Bare colours take their offset from their index: three of them land at 0, 0.5 and 1. A
    // single one gets 0, since dividing by size - 1 would divide by zero.
    for (std::size_t i = 0; i < stops.size(); ++i) {
        // [offset, colour] pairs, or bare colours spread evenly.
        if (stops[i].is_array() && stops[i].size() == 2 && stops[i][0].is_number())
            paint.stops.push_back({stops[i][0].get<float>(), ParseArtColor(stops[i][1], palette)});
        else
            paint.stops.push_back({stops.size() > 1 ? static_cast<float>(i) / (stops.size() - 1) : 0.f,
                                   ParseArtColor(stops[i], palette)});
    }
    if (paint.stops.empty()) throw std::runtime_error("a gradient needs stops");
    paint.color = paint.stops.front().second;
    return paint;
}

// Names are matched exactly, capitals included, and an unknown one throws.
ArtLayer::Shape ReadShape(const std::string& s) {
    static const std::map<std::string, ArtLayer::Shape> shapes{
        {"rect", ArtLayer::Shape::Rect},       {"roundrect", ArtLayer::Shape::RoundRect},
        {"circle", ArtLayer::Shape::Circle},   {"ellipse", ArtLayer::Shape::Ellipse},
        {"polygon", ArtLayer::Shape::Polygon}, {"star", ArtLayer::Shape::Star},
        {"line", ArtLayer::Shape::Line},       {"text", ArtLayer::Shape::Text},
        {"use", ArtLayer::Shape::Use}};
    auto it = shapes.find(s);
    if (it == shapes.end()) throw std::runtime_error("unknown shape \"" + s + "\"");
    return it->second;
}

// Points of a star (alternating outer and inner radius) or a regular polygon, the first pointing up.
std::vector<Vec2> RingPoints(Vec2 c, int count, float outer, float inner, bool star) {
    // Angles start at the top and run clockwise, with y growing downward: four sides give top,
    // right, bottom, left. A five-pointed star has 10 points 36 degrees apart, odd indices on the
    // inner radius.
    std::vector<Vec2> points;
    int n = star ? count * 2 : count;
    for (int i = 0; i < n; ++i) {
        float r = star && (i % 2) ? inner : outer;
        float a = static_cast<float>(i) / n * 2 * Mathf::Pi;
        points.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
    }
    return points;
}

// Moves every coordinate of a layer by `by` (a layer drawn in a cell of a sheet).
void Translate(ArtLayer& layer, Vec2 by) {
    // Only positions shift. Sizes, radii and the shadow offset are lengths or relative values and
    // hold in any cell.
    layer.x += by.x;
    layer.y += by.y;
    layer.center += by;
    layer.origin += by;
    for (Vec2& p : layer.points) p += by;
    layer.fill.from += by;
    layer.fill.to += by;
}

// Declared ahead because the two layer readers call each other.
ArtLayer ReadLayer(const json& j, const ArtRecipe& recipe, const ArtPalette& palette);

// A layer of a sheet's cell: read as if the cell were the whole picture, then moved into place.
ArtLayer ReadCellLayer(const json& j, const ArtRecipe& recipe, const ArtPalette& palette) {
    int cell = j.at("cell").get<int>();
    if (cell < 0 || cell >= recipe.columns * recipe.rows) throw std::runtime_error("cell must be one of the sheet's cells");
    // The copy stands in for the picture with the size of one cell, so a layer without "rect" or
    // "center" fills or centres on its cell and not on the whole sheet.
    ArtRecipe frame = recipe;
    frame.width = recipe.CellWidth();
    frame.height = recipe.CellHeight();
    json plain = j;
    // Without this ReadLayer would see "cell" again and call back here without end.
    plain.erase("cell");
    ArtLayer layer = ReadLayer(plain, frame, palette);
    // Cells count along the rows from 0: with 4 columns of 64 by 64 cells, cell 6 is column 2 of
    // row 1 and moves the layer by (128, 64).
    Translate(layer, {static_cast<float>(cell % recipe.columns * frame.width), static_cast<float>(cell / recipe.columns * frame.height)});
    return layer;
}

// Reads the geometry shared by the shapes, then what the shape itself needs, then paint, outline,
// shadow, turning and repeats. The centre and radii must be known before the switch, since stars
// and regular polygons are built from them there.
ArtLayer ReadLayer(const json& j, const ArtRecipe& recipe, const ArtPalette& palette) {
    if (j.contains("cell")) return ReadCellLayer(j, recipe, palette);
    ArtLayer layer;
    layer.shape = ReadShape(j.at("shape").get<std::string>());
    Vec2 canvasCenter{recipe.width * 0.5f, recipe.height * 0.5f};
    if (j.contains("rect")) {
        const json& r = j.at("rect");
        layer.x = r.at(0).get<float>();
        layer.y = r.at(1).get<float>();
        layer.w = r.at(2).get<float>();
        layer.h = r.at(3).get<float>();
    } else {
        layer.w = static_cast<float>(recipe.width);
        layer.h = static_cast<float>(recipe.height);
    }
    layer.center = j.contains("center") ? ReadVec2(j.at("center")) : canvasCenter;
    if (j.contains("radius")) {
        const json& r = j.at("radius");
        // Four values set only the corners; a single number sets the corners and the radii alike.
        if (r.is_array()) {
            for (int i = 0; i < 4; ++i) layer.corner[i] = r.at(i).get<float>();
        } else {
            float v = r.get<float>();
            for (float& c : layer.corner) c = v;
            layer.radii = {v, v};
        }
    }
    // Read after "radius" so that it wins when both are given.
    if (j.contains("radii")) layer.radii = ReadVec2(j.at("radii"));
    switch (layer.shape) {
    case ArtLayer::Shape::Star:
        // For a star "points" is a count, while polygons and lines use the same key for a list of
        // coordinates.
        layer.points = RingPoints(layer.center, Within(j.value("points", 5), 2, 256, "points"), j.at("outer").get<float>(),
                                  j.at("inner").get<float>(), true);
        break;
    case ArtLayer::Shape::Polygon:
        if (j.contains("sides")) {
            // A regular polygon takes its size from the horizontal radius alone. The inner radius
            // of 0 goes unused because the star flag is false.
            layer.points = RingPoints(layer.center, Within(j.at("sides").get<int>(), 3, 256, "sides"), layer.radii.x, 0, false);
        } else {
            for (const json& p : j.at("points")) layer.points.push_back(ReadVec2(p));
        }
        if (layer.points.size() < 3) throw std::runtime_error("a polygon needs at least three points");
        // The smoothed outline replaces the given points, so the check for three points has to
        // come first.
        if (j.value("smooth", false)) layer.points = SmoothArtCurve(layer.points, true);
        break;
    case ArtLayer::Shape::Line:
        for (const json& p : j.at("points")) layer.points.push_back(ReadVec2(p));
        if (layer.points.size() < 2) throw std::runtime_error("a line needs at least two points");
        layer.lineWidth = Within(j.value("width", 4.f), 0.f, 512.f, "width");
        layer.closed = j.value("closed", false);
        if (j.value("smooth", false)) layer.points = SmoothArtCurve(layer.points, layer.closed);
        break;
    case ArtLayer::Shape::Text: {
        layer.text = j.at("text").get<std::string>();
        layer.textStyle.pixelSize = Within(j.value("size", 32), 1, 512, "size");
        layer.textStyle.bold = j.value("bold", false);
        std::string align = j.value("align", "center");
        // An align value other than "left" or "right" centres the text without an error.
        layer.textStyle.align = align == "left" ? HorizontalAlign::Left
                                : align == "right" ? HorizontalAlign::Right
                                                   : HorizontalAlign::Center;
        break;
    }
    case ArtLayer::Shape::Use:
        layer.use = j.at("name").get<std::string>();
        if (j.contains("offset")) layer.useOffset = ReadVec2(j.at("offset"));
        layer.useScale = j.value("scale", 1.f);
        layer.useFlip = j.value("flip", false);
        if (layer.useScale <= 0) throw std::runtime_error("scale must be above 0");
        layer.opacity = j.value("opacity", 1.f);
        layer.rotation = j.value("rotation", 0.f);
        // The default pivot depends on the used recipe's size, which isn't known until expansion,
        // so for now it is only noted whether an origin was given.
        layer.useOriginGiven = j.contains("origin");
        if (layer.useOriginGiven) layer.origin = ReadVec2(j.at("origin"));
        // Leaves early: fill, outline, shadow and repeat keys on a "use" layer are not read.
        return layer;
    default:
        break;
    }
    if (j.contains("fill")) {
        // An explicit null means no fill, whereas a missing key keeps the layer's default paint.
        if (j.at("fill").is_null()) layer.hasFill = false;
        else layer.fill = ReadPaint(j.at("fill"), palette);
    }
    if (j.contains("outline")) {
        const json& o = j.at("outline");
        layer.hasOutline = true;
        layer.outlineColor = ParseArtColor(o.at("color"), palette);
        layer.outlineWidth = Within(o.value("width", 4.f), 0.f, 64.f, "outline width");
    }
    if (j.contains("shadow")) {
        const json& s = j.at("shadow");
        layer.hasShadow = true;
        if (s.contains("color")) layer.shadowColor = ParseArtColor(s.at("color"), palette);
        if (s.contains("offset")) layer.shadowOffset = ReadVec2(s.at("offset"));
        // Called only for the check; the returned value isn't needed.
        Within(layer.shadowOffset.x, -4096.f, 4096.f, "shadow offset");
        Within(layer.shadowOffset.y, -4096.f, 4096.f, "shadow offset");
        layer.shadowBlur = Within(s.value("blur", 6.f), 0.f, 128.f, "shadow blur");
    }
    layer.opacity = j.value("opacity", 1.f);
    layer.rotation = j.value("rotation", 0.f);
    // Without an origin the layer turns about its centre, which is the canvas centre unless
    // "center" is given, even when the layer has its own rect or points.
    layer.origin = j.contains("origin") ? ReadVec2(j.at("origin")) : layer.center;
    if (j.contains("repeat")) {
        const json& r = j.at("repeat");
        layer.repeat = Within(r.at("count").get<int>(), 1, 360, "repeat count");
        // By default the copies share out a full circle: a count of 12 gives 30 degrees.
        layer.repeatRotation = r.value("rotation", 360.f / std::max(1, layer.repeat));
    }
    return layer;
}

// The recipe's layers with every "use" replaced, in the recipe's own coordinates.
std::vector<ArtLayer> ExpandLayers(const ArtRecipe& recipe, const std::function<const ArtRecipe*(const std::string&)>& find,
                                   std::vector<std::string>& chain) {
    // Used layers are inserted where the "use" stood, so the drawing order is kept. The chain
    // holds the names of the recipes now being expanded, outermost first.
    std::vector<ArtLayer> out;
    for (const ArtLayer& layer : recipe.layers) {
        if (layer.shape != ArtLayer::Shape::Use) {
            out.push_back(layer);
            continue;
        }
        // Catches loops of any length, such as A using B using A, which would otherwise recurse
        // without end.
        if (std::find(chain.begin(), chain.end(), layer.use) != chain.end())
            throw std::runtime_error("\"" + layer.use + "\" uses itself");
        // The result stays in use while the nested expansion calls find again, so later lookups
        // must not invalidate it.
        const ArtRecipe* used = find(layer.use);
        if (!used) throw std::runtime_error("uses unknown recipe \"" + layer.use + "\"");
        chain.push_back(layer.use);
        // Unless given, the pivot is the middle of the used picture as placed: a 100 by 50 recipe
        // at offset (10, 20) and scale 2 turns about (110, 70).
        const Vec2 pivot = layer.useOriginGiven
                               ? layer.origin
                               : layer.useOffset + Vec2{used->width * 0.5f, used->height * 0.5f} * layer.useScale;
        for (ArtLayer inner : ExpandLayers(*used, find, chain)) {
            // Mirroring comes first because it needs the used recipe's unscaled width. Turning
            // comes last because the pivot is in the outer recipe's coordinates.
            if (layer.useFlip) inner = FlippedArtLayer(inner, static_cast<float>(used->width));
            // Opacities multiply through the levels: 0.5 within 0.5 gives 0.25.
            inner.opacity *= layer.opacity;
            inner = MovedArtLayer(inner, layer.useOffset, layer.useScale);
            if (layer.rotation != 0) inner = TurnedArtLayer(inner, layer.rotation, pivot);
            out.push_back(inner);
        }
        // Taken off again so that the same recipe may be used several times side by side; only
        // nesting within itself is refused.
        chain.pop_back();
    }
    return out;
}

} // namespace

// Runs a Catmull-Rom spline through the points, so the curve passes through each given point.
// Fewer than three are returned unchanged.
std::vector<Vec2> SmoothArtCurve(const std::vector<Vec2>& p, bool closed) {
    const std::size_t n = p.size();
    if (n < 3) return p;
    auto at = [&](long i) {
        // Wraps around the ring. The added n is needed because % keeps the sign of a negative
        // index: with 4 points, -1 becomes 3 and 5 becomes 1.
        if (closed) return p[static_cast<std::size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
        // An open curve repeats its end points as the missing neighbours.
        return p[static_cast<std::size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    std::vector<Vec2> out;
    // A closed curve has one more span, from the last point back to the first.
    const long spans = static_cast<long>(closed ? n : n - 1);
    for (long i = 0; i < spans; ++i) {
        Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // Enough steps that no chord strays visibly from the curve.
        int steps = std::clamp(static_cast<int>(Vec2::Distance(p1, p2) / 6), 2, 24);
        // Points 60 apart get 10 steps, and close ones at least 2. A span leaves out its end
        // point, since the next span starts there and would double it.
        for (int k = 0; k < steps; ++k) {
            float t = static_cast<float>(k) / steps, t2 = t * t, t3 = t2 * t;
            // At t = 0 this comes to p1 and at t = 1 to p2; p0 and p3 only shape the slope at the
            // two ends.
            out.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5f);
        }
    }
    // No span follows the last one of an open curve, so its end point is added here.
    if (!closed) out.push_back(p.back());
    return out;
}

// Scales about (0, 0) and then shifts: with scale 2 and offset (5, 0), the point (10, 10) goes to
// (25, 20). Positions get both steps, lengths and relative offsets only the scale.
ArtLayer MovedArtLayer(const ArtLayer& layer, Vec2 offset, float scale) {
    if (offset == Vec2{} && scale == 1) return layer;
    ArtLayer l = layer;
    auto move = [&](Vec2 v) { return v * scale + offset; };
    l.x = layer.x * scale + offset.x;
    l.y = layer.y * scale + offset.y;
    l.w *= scale;
    l.h *= scale;
    for (float& c : l.corner) c *= scale;
    l.center = move(layer.center);
    l.radii *= scale;
    for (Vec2& p : l.points) p = move(p);
    l.lineWidth *= scale;
    // Font sizes are whole pixels, so the scaled size is rounded and kept at 1 or more: 15 at half
    // scale becomes 8.
    l.textStyle.pixelSize = std::max(1, static_cast<int>(std::lround(layer.textStyle.pixelSize * scale)));
    l.fill.from = move(layer.fill.from);
    l.fill.to = move(layer.fill.to);
    l.fill.radius *= scale;
    l.outlineWidth *= scale;
    l.shadowOffset *= scale;
    l.shadowBlur *= scale;
    l.origin = move(layer.origin);
    return l;
}

// Mirrors left and right within a picture of the given width, in that picture's own coordinates.
ArtLayer FlippedArtLayer(const ArtLayer& layer, float width) {
    ArtLayer l = layer;
    auto flip = [&](Vec2 v) { return Vec2{width - v.x, v.y}; };
    // The old right edge becomes the new left one: in a width of 100, x 10 and w 30 give x 60.
    l.x = width - layer.x - layer.w;
    // Corners: top-left, top-right, bottom-right, bottom-left.
    std::swap(l.corner[0], l.corner[1]);
    std::swap(l.corner[2], l.corner[3]);
    l.center = flip(layer.center);
    for (Vec2& p : l.points) p = flip(p);
    l.fill.from = flip(layer.fill.from);
    l.fill.to = flip(layer.fill.to);
    l.shadowOffset.x = -layer.shadowOffset.x;
    l.origin = flip(layer.origin);
    // A mirror image turns the other way, so both angles change sign.
    l.rotation = -layer.rotation;
    l.repeatRotation = -layer.repeatRotation;
    // The text itself is kept; only the side it aligns to is exchanged.
    if (l.textStyle.align == HorizontalAlign::Left) l.textStyle.align = HorizontalAlign::Right;
    else if (l.textStyle.align == HorizontalAlign::Right) l.textStyle.align = HorizontalAlign::Left;
    return l;
}

ArtLayer TurnedArtLayer(const ArtLayer& layer, float degrees, Vec2 pivot) {
    // The painter turns a layer about its own origin. Turning that about `pivot` too is the same
    // rigid motion as turning by the sum about the origin, then moving by where the origin went.
    ArtLayer l = layer;
    float r = degrees * Mathf::Deg2Rad;
    Vec2 d = layer.origin - pivot;
    // Turning by 90 degrees about (0, 0) takes an origin at (10, 0) to (0, 10), so the layer
    // shifts by (-10, 10).
    Vec2 turnedOrigin{pivot.x + d.x * std::cos(r) - d.y * std::sin(r), pivot.y + d.x * std::sin(r) + d.y * std::cos(r)};
    Vec2 t = turnedOrigin - layer.origin;
    // The geometry is shifted but not turned here; the added angle in the rotation field does the
    // turning. Rotating the points as well would turn them twice.
    l.x += t.x;
    l.y += t.y;
    l.center += t;
    for (Vec2& p : l.points) p += t;
    l.fill.from += t;
    l.fill.to += t;
    l.origin = turnedOrigin;
    l.rotation = layer.rotation + degrees;
    return l;
}

ArtRecipe ExpandArtRecipe(const ArtRecipe& recipe, const std::function<const ArtRecipe*(const std::string&)>& find) {
    ArtRecipe out = recipe;
    // Starts with the recipe's own name, so that a direct use of itself is caught at the first
    // level.
    std::vector<std::string> chain{recipe.name};
    try {
        out.layers = ExpandLayers(recipe, find, chain);
    } catch (const std::exception& e) {
        throw std::runtime_error(recipe.name + ": " + e.what());
    }
    return out;
}

// Reads the header, then the layers, which are checked against it. "size" and "layers" are
// required; the other header keys are optional.
ArtRecipe ParseArtRecipe(const std::string& name, const json& j, const ArtPalette& palette) {
    ArtRecipe recipe;
    recipe.name = name;
    try {
        const json& size = j.at("size");
        recipe.width = size.at(0).get<int>();
        recipe.height = size.at(1).get<int>();
        if (recipe.width <= 0 || recipe.height <= 0 || recipe.width > 4096 || recipe.height > 4096)
            throw std::runtime_error("size must be between 1 and 4096 pixels");
        if (j.contains("pivot")) recipe.pivot = ReadVec2(j.at("pivot"));
        recipe.pixelsPerUnit = j.value("ppu", 100.f);
        if (j.contains("cells")) {
            recipe.columns = j.at("cells").at(0).get<int>();
            recipe.rows = j.at("cells").at(1).get<int>();
            // The tests for counts below 1 come first, so the remainders never divide by zero. A
            // width of 256 with 3 columns leaves 1 and is refused.
            if (recipe.columns < 1 || recipe.rows < 1 || recipe.width % recipe.columns || recipe.height % recipe.rows)
                throw std::runtime_error("cells must divide the size into whole cells");
            // A sheet may have fewer frames than cells, for instance when its last row isn't full.
            recipe.frames = j.value("frames", recipe.columns * recipe.rows);
            if (recipe.frames < 1 || recipe.frames > recipe.columns * recipe.rows)
                throw std::runtime_error("frames must be between 1 and the number of cells");
        }
        if (j.contains("border")) {
            const json& b = j.at("border");
            if (b.is_number()) {
                // A single number sets the four borders alike.
                for (float& v : recipe.border) v = b.get<float>();
            } else {
                for (int i = 0; i < 4; ++i) recipe.border[i] = b.at(i).get<float>();
            }
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(name + ": " + e.what());
    }
    const json& layers = j.at("layers");
    for (std::size_t i = 0; i < layers.size(); ++i) {
        try {
            // The recipe is passed while still being filled: its size and grid are final by now,
            // but its layers are only those read so far.
            recipe.layers.push_back(ReadLayer(layers[i], recipe, palette));
        } catch (const std::exception& e) {
            throw std::runtime_error(name + ": layer " + std::to_string(i) + ": " + e.what());
        }
    }
    return recipe;
}

} // namespace engine
