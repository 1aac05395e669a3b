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
    std::vector<float> rgba;
    Canvas(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0.f) {}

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

float Coverage(float distance) { return Mathf::Clamp01(0.5f - distance); }

float SdRoundRect(Vec2 p, const ArtLayer& l, float inset) {
    Vec2 half{l.w * 0.5f - inset, l.h * 0.5f - inset};
    Vec2 c{l.x + l.w * 0.5f, l.y + l.h * 0.5f};
    Vec2 d = p - c;
    // Corner order: top-left, top-right, bottom-right, bottom-left (y grows downwards).
    float r = d.x < 0 ? (d.y < 0 ? l.corner[0] : l.corner[3]) : (d.y < 0 ? l.corner[1] : l.corner[2]);
    r = std::max(0.f, std::min({r - inset, half.x, half.y}));
    Vec2 q{std::fabs(d.x) - half.x + r, std::fabs(d.y) - half.y + r};
    Vec2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return outside.Length() + std::min(std::max(q.x, q.y), 0.f) - r;
}

float SdEllipse(Vec2 p, Vec2 c, Vec2 r) {
    Vec2 d = p - c;
    r.x = std::max(r.x, 0.01f);
    r.y = std::max(r.y, 0.01f);
    float k0 = Vec2{d.x / r.x, d.y / r.y}.Length();
    float k1 = Vec2{d.x / (r.x * r.x), d.y / (r.y * r.y)}.Length();
    if (k1 < 1e-6f) return -std::min(r.x, r.y);
    return k0 * (k0 - 1.f) / k1;
}

float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = (p - v[0]).SqrLength();
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        float t = Mathf::Clamp01(Vec2::Dot(w, e) / std::max(e.SqrLength(), 1e-9f));
        Vec2 b = w - e * t;
        d = std::min(d, b.SqrLength());
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float SdPolyline(Vec2 p, const std::vector<Vec2>& v, bool closed, float width) {
    float d = 1e9f;
    std::size_t n = v.size();
    for (std::size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        Vec2 a = v[i], b = v[(i + 1) % n];
        Vec2 ab = b - a;
        float t = Mathf::Clamp01(Vec2::Dot(p - a, ab) / std::max(ab.SqrLength(), 1e-9f));
        d = std::min(d, (p - (a + ab * t)).Length());
    }
    return d - width * 0.5f;
}

// Signed distance to the layer's shape, grown inwards by `inset` (for the fill inside an outline).
float ShapeDistance(const ArtLayer& l, Vec2 p, float inset) {
    switch (l.shape) {
    case ArtLayer::Shape::Rect: {
        ArtLayer square = l;
        std::fill(std::begin(square.corner), std::end(square.corner), 0.f);
        return SdRoundRect(p, square, inset);
    }
    case ArtLayer::Shape::RoundRect: return SdRoundRect(p, l, inset);
    case ArtLayer::Shape::Circle: return Vec2::Distance(p, l.center) - l.radii.x + inset;
    case ArtLayer::Shape::Ellipse: return SdEllipse(p, l.center, l.radii) + inset;
    case ArtLayer::Shape::Polygon:
    case ArtLayer::Shape::Star: return SdPolygon(p, l.points) + inset;
    case ArtLayer::Shape::Line: return SdPolyline(p, l.points, l.closed, l.lineWidth) + inset;
    case ArtLayer::Shape::Text: return 1e9f;
    }
    return 1e9f;
}

Vec2 Rotate(Vec2 p, Vec2 origin, float degrees) {
    if (degrees == 0) return p;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    Vec2 d = p - origin;
    return {origin.x + d.x * c - d.y * s, origin.y + d.x * s + d.y * c};
}

Mask ShapeMask(const ArtLayer& l, int w, int h, float inset, float turn) {
    Mask mask(static_cast<std::size_t>(w) * h, 0.f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Sample at the pixel centre, in the shape's own (unturned) frame.
            Vec2 p = Rotate({x + 0.5f, y + 0.5f}, l.origin, -turn);
            mask[static_cast<std::size_t>(y) * w + x] = Coverage(ShapeDistance(l, p, inset));
        }
    }
    return mask;
}

Mask TextMask(const ArtLayer& l, int w, int h) {
    Mask mask(static_cast<std::size_t>(w) * h, 0.f);
    SDL_Surface* text = TextRasterizer::Render(l.text, l.textStyle);
    if (!text) return mask;
    // Centred on the layer's centre, or aligned in its rect when one is given.
    float left = l.textStyle.align == HorizontalAlign::Left    ? l.x
                 : l.textStyle.align == HorizontalAlign::Right ? l.x + l.w - text->w
                                                               : l.center.x - text->w * 0.5f;
    // Far outside the canvas is as good as just outside it.
    auto pixel = [](float v, int limit) { return static_cast<int>(std::round(std::clamp(v, -2.f * limit, 2.f * limit))); };
    int ox = pixel(left, std::max(w, text->w));
    int oy = pixel(l.center.y - text->h * 0.5f, std::max(h, text->h));
    SDL_LockSurface(text);
    for (int y = 0; y < text->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(text->pixels) + y * text->pitch);
        for (int x = 0; x < text->w; ++x) {
            int tx = x + ox, ty = y + oy;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            mask[static_cast<std::size_t>(ty) * w + tx] = (row[x] >> 24) / 255.f;
        }
    }
    SDL_UnlockSurface(text);
    SDL_FreeSurface(text);
    return mask;
}

// Three box blurs in each direction approach a Gaussian.
void Blur(Mask& m, int w, int h, float radius) {
    int r = std::max(1, static_cast<int>(std::round(radius / 2)));
    Mask tmp(m.size());
    auto pass = [&](Mask& src, Mask& dst, bool horizontal) {
        int len = horizontal ? w : h, lines = horizontal ? h : w;
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int i) -> float& {
                return horizontal ? src[static_cast<std::size_t>(line) * w + i] : src[static_cast<std::size_t>(i) * w + line];
            };
            float sum = 0;
            for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < len) ? at(i) : 0.f;
            for (int i = 0; i < len; ++i) {
                std::size_t out = horizontal ? static_cast<std::size_t>(line) * w + i : static_cast<std::size_t>(i) * w + line;
                dst[out] = sum / (2 * r + 1);
                int add = i + r + 1, drop = i - r;
                if (add < len) sum += at(add);
                if (drop >= 0) sum -= at(drop);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(m, tmp, true);
        pass(tmp, m, false);
    }
}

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

void PaintLayer(Canvas& canvas, const ArtLayer& l, float turn) {
    const int w = canvas.width, h = canvas.height;
    const bool text = l.shape == ArtLayer::Shape::Text;
    Mask outer = text ? TextMask(l, w, h) : ShapeMask(l, w, h, 0, turn);
    Mask inner;
    if (l.hasOutline) {
        if (text) {
            inner = outer;
            outer = Dilate(outer, w, h, l.outlineWidth);
        } else {
            inner = ShapeMask(l, w, h, l.outlineWidth, turn);
        }
    }
    if (l.hasShadow) {
        Mask shadow(outer.size(), 0.f);
        int dx = static_cast<int>(std::round(l.shadowOffset.x)), dy = static_cast<int>(std::round(l.shadowOffset.y));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = x - dx, sy = y - dy;
                if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                    shadow[static_cast<std::size_t>(y) * w + x] = outer[static_cast<std::size_t>(sy) * w + sx];
            }
        if (l.shadowBlur > 0) Blur(shadow, w, h, l.shadowBlur);
        for (int i = 0; i < w * h; ++i) canvas.Over(i, l.shadowColor, shadow[i] * l.opacity);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int i = y * w + x;
            if (outer[i] <= 0) continue;
            if (l.hasOutline) {
                canvas.Over(i, l.outlineColor, std::max(0.f, outer[i] - inner[i]) * l.opacity);
                if (l.hasFill) canvas.Over(i, l.fill.At(Rotate({x + 0.5f, y + 0.5f}, l.origin, -turn)), inner[i] * l.opacity);
            } else if (l.hasFill) {
                canvas.Over(i, l.fill.At(Rotate({x + 0.5f, y + 0.5f}, l.origin, -turn)), outer[i] * l.opacity);
            }
        }
    }
}

} // namespace

SDL_Surface* ArtPainter::Paint(const ArtRecipe& recipe) {
    Canvas canvas(recipe.width, recipe.height);
    for (const ArtLayer& layer : recipe.layers) {
        for (int k = 0; k < std::max(1, layer.repeat); ++k) PaintLayer(canvas, layer, layer.rotation + k * layer.repeatRotation);
    }
    SDL_Surface* surface = Texture::CreateSurface(recipe.width, recipe.height);
    if (!surface) return nullptr;
    SDL_LockSurface(surface);
    for (int y = 0; y < recipe.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < recipe.width; ++x) {
            const float* px = &canvas.rgba[(static_cast<std::size_t>(y) * recipe.width + x) * 4];
            float a = px[3];
            auto byte = [](float v) { return static_cast<Uint32>(Mathf::Clamp01(v) * 255.f + 0.5f); };
            // Straight alpha; fully clear pixels keep white so filtering at edges does not darken them.
            Uint32 r = a > 0 ? byte(px[0] / a) : 255, g = a > 0 ? byte(px[1] / a) : 255, b = a > 0 ? byte(px[2] / a) : 255;
            row[x] = (byte(a) << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockSurface(surface);
    return surface;
}

} // namespace engine
