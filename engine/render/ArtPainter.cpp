/*
 * Paints a recipe's layers, in order, into a float canvas and converts the result to a 32-bit
 * surface. For each layer, PaintLayer finds the box it can touch, builds coverage masks over that
 * box and composites shadow, outline and fill through them. Masks come from signed distances for
 * shapes and from the alpha of ready-made surfaces for text. Texts are drawn beforehand by
 * DrawTexts and matched to their layers by order, so both steps must see the same recipe.
 */
#include "engine/render/ArtPainter.h"

#include "engine/core/Mathf.h"
#include "engine/render/Texture.h"
#include "engine/render/TextRasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace engine {

namespace {

using Mask = std::vector<float>;

// Premultiplied colour, composited layer over layer.
struct Canvas {
    int width, height;
    // Four floats a pixel, row after row, starting fully clear.
    std::vector<float> rgba;
    Canvas(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0.f) {}

    // Half coverage of opaque red over opaque blue gives 0.5 red, 0.5 blue and alpha 1. The stored
    // colour already carries its alpha, so only the new colour is multiplied.
    void Over(int i, Color c, float coverage) {
        float a = c.a * coverage;
        if (a <= 0) return;
        float* px = &rgba[static_cast<std::size_t>(i) * 4];
        px[0] = c.r * a + px[0] * (1 - a);
        px[1] = c.g * a + px[1] * (1 - a);
        px[2] = c.b * a + px[2] * (1 - a);
        px[3] = a + px[3] * (1 - a);
    }
};

// Turns a distance in pixels, negative inside, into a soft edge one pixel wide: -0.5 gives 1, 0
// gives 0.5 and 0.5 gives 0.
float Coverage(float distance) { return Mathf::Clamp01(0.5f - distance); }

// Negative inside, zero on the edge. The inset shrinks the half size and the corner radius
// together, so an outline keeps its width around the corners.
float SdRoundRect(Vec2 p, const ArtLayer& l, float inset) {
    Vec2 half{l.w * 0.5f - inset, l.h * 0.5f - inset};
    Vec2 c{l.x + l.w * 0.5f, l.y + l.h * 0.5f};
    Vec2 d = p - c;
    // Corner order: top-left, top-right, bottom-right, bottom-left (y grows downwards).
    float r = d.x < 0 ? (d.y < 0 ? l.corner[0] : l.corner[3]) : (d.y < 0 ? l.corner[1] : l.corner[2]);
    // A radius cannot exceed half of either side: a corner of 30 on a 100 by 40 rectangle becomes
    // 20.
    r = std::max(0.f, std::min({r - inset, half.x, half.y}));
    Vec2 q{std::fabs(d.x) - half.x + r, std::fabs(d.y) - half.y + r};
    Vec2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    // The first term measures outside and around the corner arc; the second is non-zero only deep
    // inside, where the nearest side counts.
    return outside.Length() + std::min(std::max(q.x, q.y), 0.f) - r;
}

// An approximation: the scaled radius k0 is corrected by its slope k1. It is exact for circles:
// radius 10 at distance 12 gives k0 = 1.2, k1 = 0.12 and 1.2 * 0.2 / 0.12 = 2.
float SdEllipse(Vec2 p, Vec2 c, Vec2 r) {
    Vec2 d = p - c;
    r.x = std::max(r.x, 0.01f);
    r.y = std::max(r.y, 0.01f);
    float k0 = Vec2{d.x / r.x, d.y / r.y}.Length();
    float k1 = Vec2{d.x / (r.x * r.x), d.y / (r.y * r.y)}.Length();
    // At the centre k1 is zero and the division would fail; the nearest edge is the smaller radius
    // away.
    if (k1 < 1e-6f) return -std::min(r.x, r.y);
    return k0 * (k0 - 1.f) / k1;
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    // Clamping keeps the nearest point between the ends. The lower bound on the divisor makes a
    // segment of no length measure as a point.
    float t = Mathf::Clamp01(Vec2::Dot(p - a, ab) / std::max(ab.SqrLength(), 1e-9f));
    return (p - (a + ab * t)).Length();
}

// Signed distance to the layer's shape, grown inwards by `inset` (for the fill inside an outline).
// Polygons, stars and lines are measured by SegmentMask instead.
float ShapeDistance(const ArtLayer& l, Vec2 p, float inset) {
    switch (l.shape) {
    case ArtLayer::Shape::Rect: {
        // A plain rectangle ignores any corner radii the layer carries.
        ArtLayer square = l;
        std::fill(std::begin(square.corner), std::end(square.corner), 0.f);
        return SdRoundRect(p, square, inset);
    }
    case ArtLayer::Shape::RoundRect: return SdRoundRect(p, l, inset);
    case ArtLayer::Shape::Circle: return Vec2::Distance(p, l.center) - l.radii.x + inset;
    // Adding the inset to the distance moves the zero line inwards by that much.
    case ArtLayer::Shape::Ellipse: return SdEllipse(p, l.center, l.radii) + inset;
    // So far outside that the coverage is zero.
    default: return 1e9f;
    }
}

// As y grows downwards, a positive angle turns clockwise on screen: (1, 0) turned by 90 degrees
// about zero becomes (0, 1).
Vec2 Rotate(Vec2 p, Vec2 origin, float degrees) {
    if (degrees == 0) return p;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    Vec2 d = p - origin;
    return {origin.x + d.x * c - d.y * s, origin.y + d.x * s + d.y * c};
}

// The part of the canvas a layer can touch; masks cover only this box.
struct Box {
    // Half-open: x1 and y1 lie just past the last pixel, and an inverted box has size zero.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int W() const { return std::max(0, x1 - x0); }
    int H() const { return std::max(0, y1 - y0); }
    std::size_t Size() const { return static_cast<std::size_t>(W()) * H(); }
};

bool IsSegmentShape(const ArtLayer& l) {
    return l.shape == ArtLayer::Shape::Polygon || l.shape == ArtLayer::Shape::Star || l.shape == ArtLayer::Shape::Line;
}

// Blur 8 gives 4, and the minimum of 1 keeps small blurs visible. LayerBox and Blur must share
// this value, or shadows would be cut off.
int BlurRadius(float blur) { return std::max(1, static_cast<int>(std::round(blur / 2))); }

Box LayerBox(const ArtLayer& l, const std::vector<Vec2>& turnedPoints, int width, int height, float turn) {
    // The size of the text is not known here, so its box is the whole canvas.
    if (l.shape == ArtLayer::Shape::Text) return {0, 0, width, height};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    auto add = [&](Vec2 p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    };
    if (IsSegmentShape(l)) {
        for (Vec2 p : turnedPoints) add(p);
        float half = l.shape == ArtLayer::Shape::Line ? l.lineWidth * 0.5f : 0;
        x0 -= half, y0 -= half, x1 += half, y1 += half;
    } else {
        Vec2 lo, hi;
        if (l.shape == ArtLayer::Shape::Circle) lo = l.center - Vec2{l.radii.x, l.radii.x}, hi = l.center + Vec2{l.radii.x, l.radii.x};
        else if (l.shape == ArtLayer::Shape::Ellipse) lo = l.center - l.radii, hi = l.center + l.radii;
        else lo = {l.x, l.y}, hi = {l.x + l.w, l.y + l.h};
        // All four corners are needed, because after a turn any of them can be the outermost.
        for (Vec2 corner : {lo, hi, Vec2{lo.x, hi.y}, Vec2{hi.x, lo.y}}) add(Rotate(corner, l.origin, turn));
    }
    // Room for the soft edge.
    x0 -= 2, y0 -= 2, x1 += 2, y1 += 2;
    if (l.hasShadow) {
        // Each of the three blur passes spreads the shadow by one radius. With blur 8 and an x
        // offset of 10 the spread is 3 * 4 + 1 = 13, so the box grows by 23 on the right and by 3
        // on the left.
        float spread = l.shadowBlur > 0 ? 3.f * BlurRadius(l.shadowBlur) + 1 : 0;
        x0 = std::min(x0, x0 + l.shadowOffset.x - spread), y0 = std::min(y0, y0 + l.shadowOffset.y - spread);
        x1 = std::max(x1, x1 + l.shadowOffset.x + spread), y1 = std::max(y1, y1 + l.shadowOffset.y + spread);
    }
    // Clamped while still a float, so that a huge coordinate is never cast to int.
    auto clampTo = [](float v, int hi) { return static_cast<int>(Mathf::Clamp(std::floor(v), 0.f, static_cast<float>(hi))); };
    return {clampTo(x0, width), clampTo(y0, height), clampTo(std::ceil(x1), width), clampTo(std::ceil(y1), height)};
}

Mask ShapeMask(const ArtLayer& l, const Box& box, float inset, float turn) {
    Mask mask(box.Size(), 0.f);
    for (int y = 0; y < box.H(); ++y) {
        for (int x = 0; x < box.W(); ++x) {
            // Sample at the pixel centre, in the shape's own (unturned) frame.
            Vec2 p = Rotate({box.x0 + x + 0.5f, box.y0 + y + 0.5f}, l.origin, -turn);
            mask[static_cast<std::size_t>(y) * box.W() + x] = Coverage(ShapeDistance(l, p, inset));
        }
    }
    return mask;
}

// Coverage of a polygon (even-odd) or of a polyline `halfWidth` thick, grown inwards by `inset`.
// Each row measures only the edges near it, and each pixel only those of them whose span along the
// row reaches it (a sweep from left to right); elsewhere the row's crossings say inside or outside.
Mask SegmentMask(const std::vector<Vec2>& v, bool polygon, bool closed, float halfWidth, const Box& box, float inset) {
    Mask mask(box.Size(), 0.f);
    const std::size_t n = v.size();
    // An open line has one edge fewer than points; a polygon is closed whatever `closed` says.
    const std::size_t edges = polygon || closed ? n : n - 1;
    const float reach = halfWidth + inset + 1.5f;  // farther than this, coverage is all or nothing
    struct Span {
        float x0, x1;
        std::size_t edge;
    };
    std::vector<Span> near;
    std::vector<std::size_t> active;
    std::vector<float> crossings;
    for (int y = 0; y < box.H(); ++y) {
        const float py = box.y0 + y + 0.5f;
        near.clear();
        active.clear();
        crossings.clear();
        for (std::size_t e = 0; e < edges; ++e) {
            Vec2 a = v[e], b = v[(e + 1) % n];
            if (std::min(a.y, b.y) - reach <= py && py <= std::max(a.y, b.y) + reach)
                near.push_back({std::min(a.x, b.x) - reach, std::max(a.x, b.x) + reach, e});
            // The half-open test counts a vertex shared by two edges once and skips level edges,
            // which also keeps the divisor from being zero. An edge from (0, 0) to (10, 20)
            // crosses the row at 5 at x = 2.5.
            if (polygon && ((a.y <= py) != (b.y <= py))) crossings.push_back(a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted by left end, so that one index moving right is enough to admit spans during the
        // sweep.
        std::sort(near.begin(), near.end(), [](const Span& l, const Span& r) { return l.x0 < r.x0; });
        std::size_t crossed = 0, entered = 0;
        bool inside = false;
        for (int x = 0; x < box.W(); ++x) {
            const Vec2 p{box.x0 + x + 0.5f, py};
            while (crossed < crossings.size() && crossings[crossed] < p.x) inside = !inside, ++crossed;
            while (entered < near.size() && near[entered].x0 <= p.x) active.push_back(entered++);
            std::erase_if(active, [&](std::size_t k) { return near[k].x1 < p.x; });
            // The value when no edge is near. It exceeds the reach, so even after the inset is
            // added the coverage comes out as exactly 0 or 1.
            float d = reach + 1;
            for (std::size_t k : active) {
                const std::size_t e = near[k].edge;
                d = std::min(d, SdSegment(p, v[e], v[(e + 1) % n]));
            }
            // Polygons take their sign from the crossings; a line has no inside, so its half width
            // is subtracted instead.
            float distance = polygon ? (inside ? -d : d) : d - halfWidth;
            mask[static_cast<std::size_t>(y) * box.W() + x] = Coverage(distance + inset);
        }
    }
    return mask;
}

Mask TextMask(const ArtLayer& l, const Box& box, const SDL_Surface* text) {
    const int w = box.W(), h = box.H();
    Mask mask(box.Size(), 0.f);
    // Without a surface the mask stays empty and the layer paints nothing.
    if (!text) return mask;
    // Centred on the layer's centre, or aligned in its rect when one is given.
    float left = l.textStyle.align == HorizontalAlign::Left    ? l.x
                 : l.textStyle.align == HorizontalAlign::Right ? l.x + l.w - text->w
                                                               : l.center.x - text->w * 0.5f;
    // Far off the canvas is as good as just off it, and keeps the pixel arithmetic in range.
    auto pixel = [](float v) { return static_cast<int>(std::round(std::clamp(v, -1048576.f, 1048576.f))); };
    // From canvas to box coordinates; pixels that fall outside the box are skipped below.
    int ox = pixel(left) - box.x0;
    int oy = pixel(l.center.y - text->h * 0.5f) - box.y0;
    for (int y = 0; y < text->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(text->pixels) + y * text->pitch);
        for (int x = 0; x < text->w; ++x) {
            int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            // Expects 32-bit pixels with alpha in the top byte. Only alpha is used; the colour
            // comes from the layer's fill or outline.
            mask[static_cast<std::size_t>(ty) * w + tx] = (row[x] >> 24) / 255.f;
        }
    }
    return mask;
}

// Three box blurs in each direction approach a Gaussian.
void Blur(Mask& m, int w, int h, float radius) {
    int r = BlurRadius(radius);
    Mask tmp(m.size());
    auto pass = [&](Mask& src, Mask& dst, bool horizontal) {
        int len = horizontal ? w : h, lines = horizontal ? h : w;
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int i) -> float& {
                return horizontal ? src[static_cast<std::size_t>(line) * w + i] : src[static_cast<std::size_t>(i) * w + line];
            };
            float sum = 0;
            // The first window, centred on pixel 0. Places beyond the line count as zero, so the
            // blur fades out at the box edge.
            for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < len) ? at(i) : 0.f;
            for (int i = 0; i < len; ++i) {
                std::size_t out = horizontal ? static_cast<std::size_t>(line) * w + i : static_cast<std::size_t>(i) * w + line;
                dst[out] = sum / (2 * r + 1);
                // Slides the window instead of summing it again, so the cost does not depend on
                // the radius. With r = 2, going from pixel 5 to 6 adds 8 and drops 3.
                int add = i + r + 1, drop = i - r;
                if (add < len) sum += at(add);
                if (drop >= 0) sum -= at(drop);
            }
        }
    };
    // Each round goes through tmp and back, so the result ends up in m.
    for (int k = 0; k < 3; ++k) {
        pass(m, tmp, true);
        pass(tmp, m, false);
    }
}

// Takes the strongest coverage within a disc, with the radius rounded up: 1.5 becomes 2. It writes
// to a second mask, because growing in place would spread further with each pixel. The work rises
// with the square of the radius.
Mask Dilate(const Mask& m, int w, int h, float radius) {
    int r = static_cast<int>(std::ceil(radius));
    Mask out(m.size(), 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h || dx * dx + dy * dy > r * r) continue;
                    best = std::max(best, m[static_cast<std::size_t>(sy) * w + sx]);
                }
            out[static_cast<std::size_t>(y) * w + x] = best;
        }
    return out;
}

void PaintLayer(Canvas& canvas, const ArtLayer& l, float turn, const SDL_Surface* text) {
    const bool isText = l.shape == ArtLayer::Shape::Text;
    const bool segments = IsSegmentShape(l);
    std::vector<Vec2> turned;
    // Points are turned once here and measured on the canvas. Other shapes stay put, and ShapeMask
    // turns each sample back instead.
    if (segments)
        for (Vec2 p : l.points) turned.push_back(Rotate(p, l.origin, turn));
    const Box box = LayerBox(l, turned, canvas.width, canvas.height, turn);
    const int w = box.W(), h = box.H();
    // A layer with no points also ends here, since its box stays inverted. SegmentMask relies on
    // that: with an empty list its n - 1 would wrap around.
    if (w == 0 || h == 0) return;
    const bool polygon = l.shape != ArtLayer::Shape::Line;
    const float halfWidth = polygon ? 0 : l.lineWidth * 0.5f;
    auto mask = [&](float inset) {
        return segments ? SegmentMask(turned, polygon, l.closed, halfWidth, box, inset) : ShapeMask(l, box, inset, turn);
    };
    Mask outer = isText ? TextMask(l, box, text) : mask(0);
    Mask inner;
    // An outline lies inside the edge of a shape but outside the glyphs of a text, so letters keep
    // their full weight.
    if (l.hasOutline) {
        if (isText) {
            inner = outer;
            outer = Dilate(outer, w, h, l.outlineWidth);
        } else {
            inner = mask(l.outlineWidth);
        }
    }
    auto canvasIndex = [&](int x, int y) { return (box.y0 + y) * canvas.width + box.x0 + x; };
    if (l.hasShadow) {
        Mask shadow(outer.size(), 0.f);
        // The shadow is the outer mask, outline included, moved by whole pixels: an offset of 2.4
        // moves it by 2.
        int dx = static_cast<int>(std::round(l.shadowOffset.x)), dy = static_cast<int>(std::round(l.shadowOffset.y));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = x - dx, sy = y - dy;
                if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                    shadow[static_cast<std::size_t>(y) * w + x] = outer[static_cast<std::size_t>(sy) * w + sx];
            }
        if (l.shadowBlur > 0) Blur(shadow, w, h, l.shadowBlur);
        // Composited before the outline and fill so that it lies beneath them.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) canvas.Over(canvasIndex(x, y), l.shadowColor, shadow[static_cast<std::size_t>(y) * w + x] * l.opacity);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (outer[i] <= 0) continue;
            const int c = canvasIndex(x, y);
            const Vec2 p{box.x0 + x + 0.5f, box.y0 + y + 0.5f};
            if (l.hasOutline) {
                canvas.Over(c, l.outlineColor, std::max(0.f, outer[i] - inner[i]) * l.opacity);
                // The fill is looked up in the unturned frame, so a gradient turns with its shape.
                if (l.hasFill) canvas.Over(c, l.fill.At(Rotate(p, l.origin, -turn)), inner[i] * l.opacity);
            } else if (l.hasFill) {
                canvas.Over(c, l.fill.At(Rotate(p, l.origin, -turn)), outer[i] * l.opacity);
            }
        }
    }
}

} // namespace

// Adds one entry per text layer, even when rendering gave null, because Paint pairs them by
// position.
std::vector<ArtPainter::SurfacePtr> ArtPainter::DrawTexts(const ArtRecipe& recipe) {
    std::vector<SurfacePtr> texts;
    for (const ArtLayer& layer : recipe.layers)
        if (layer.shape == ArtLayer::Shape::Text) texts.emplace_back(TextRasterizer::Render(layer.text, layer.textStyle), SDL_FreeSurface);
    return texts;
}

SDL_Surface* ArtPainter::Paint(const ArtRecipe& recipe) { return Paint(recipe, DrawTexts(recipe)); }

SDL_Surface* ArtPainter::Paint(const ArtRecipe& recipe, const std::vector<SurfacePtr>& texts) {
    Canvas canvas(recipe.width, recipe.height);
    std::size_t textIndex = 0;
    for (const ArtLayer& layer : recipe.layers) {
        if (layer.shape == ArtLayer::Shape::Use) continue;  // expanded before painting
        const SDL_Surface* text = nullptr;
        // Advances once per text layer and not per repeat, so all repeats share one surface. If
        // the list is too short, the remaining texts are left out.
        if (layer.shape == ArtLayer::Shape::Text && textIndex < texts.size()) text = texts[textIndex++].get();
        // A repeat of 0 still paints once. With rotation 10, repeat 4 and repeatRotation 90 the
        // copies are turned by 10, 100, 190 and 280 degrees.
        for (int k = 0; k < std::max(1, layer.repeat); ++k) PaintLayer(canvas, layer, layer.rotation + k * layer.repeatRotation, text);
    }
    SDL_Surface* surface = Texture::CreateSurface(recipe.width, recipe.height);
    if (!surface) return nullptr;
    SDL_LockSurface(surface);
    for (int y = 0; y < recipe.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < recipe.width; ++x) {
            const float* px = &canvas.rgba[(static_cast<std::size_t>(y) * recipe.width + x) * 4];
            float a = px[3];
            // Adding a half rounds to the nearest step: 0.5 becomes 128. Clamping first keeps each
            // channel within its 8 bits when they are packed.
            auto byte = [](float v) { return static_cast<Uint32>(Mathf::Clamp01(v) * 255.f + 0.5f); };
            // Straight alpha; fully clear pixels keep white so filtering at edges does not darken them.
            Uint32 r = a > 0 ? byte(px[0] / a) : 255, g = a > 0 ? byte(px[1] / a) : 255, b = a > 0 ? byte(px[2] / a) : 255;
            row[x] = (byte(a) << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockSurface(surface);
    // Paint keeps no reference to the surface, so releasing it is up to the caller.
    return surface;
}

} // namespace engine
