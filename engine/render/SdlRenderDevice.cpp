/*
 * Draws rectangles, triangles and clears through an SDL_Renderer that a subclass hands over with
 * Adopt. Each adopted renderer gets a generation number, which is passed along whenever a texture
 * is uploaded, so that textures of a destroyed renderer are told from current ones. The draw blend
 * mode is alpha blending between calls: Adopt sets it and Clear restores it. Textured rectangles
 * are copied where possible and fall back to triangles when a very large one cannot be cut on
 * texel edges.
 */
#include "engine/render/SdlRenderDevice.h"

#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

// DrawTriangles passes Vertex arrays to SDL by a cast, without converting them, so size and member
// offsets must match.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
// Shared by all devices. 0 means that no renderer lives; numbers start at 1 and are not reused, so
// a new renderer at an old one's address still counts as different.
std::uint64_t g_liveGeneration = 0;
std::uint64_t g_nextGeneration = 1;
} // namespace

std::uint64_t SdlRenderDevice::LiveGeneration() { return g_liveGeneration; }

SdlRenderDevice::~SdlRenderDevice() { DestroyRenderer(); }

void SdlRenderDevice::Adopt(SDL_Renderer* renderer) {
    // Goes first, while m_generation still holds the old renderer's number, which DestroyRenderer
    // compares.
    DestroyRenderer();
    m_renderer = renderer;
    m_generation = g_nextGeneration++;
    g_liveGeneration = m_generation;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::DestroyRenderer() {
    if (!m_renderer) return;
    SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    // SDL frees a renderer's textures along with it. Another device may have adopted a renderer
    // since; then its generation stays the live one.
    if (g_liveGeneration == m_generation) g_liveGeneration = 0;
}

void SdlRenderDevice::Clear(Color c, const PixelRect* area) {
    // Clamps and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
    auto byte = [](float f) { return static_cast<Uint8>(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.f + 0.5f); };
    // SDL_RenderFillRect obeys the blend mode; with blending on, a translucent clear colour would
    // mix with the old pixels instead of replacing them.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    if (area) {
        SDL_Rect r{area->x, area->y, area->w, area->h};
        SDL_RenderFillRect(m_renderer, &r);
    } else {
        SDL_RenderClear(m_renderer);
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

void SdlRenderDevice::SetClip(const PixelRect* area) {
    if (!area) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    SDL_Rect r{area->x, area->y, area->w, area->h};
    SDL_RenderSetClipRect(m_renderer, &r);
}

namespace {
// Coordinates beyond this many pixels are no picture anyone can see, and SDL's fixed-point geometry
// would overflow on them.
constexpr float kFarthest = 1 << 24;
}

void SdlRenderDevice::DrawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                    int indexCount) {
    // Written as a negated "less than" so that NaN, which fails every comparison, is refused too.
    // One bad vertex drops the whole batch.
    for (int i = 0; i < vertexCount; ++i)
        if (!(std::fabs(vertices[i].x) < kFarthest && std::fabs(vertices[i].y) < kFarthest)) return;
    SDL_Texture* t = texture ? texture->Upload(m_renderer, m_generation) : nullptr;
    SDL_RenderGeometry(m_renderer, t, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount, indices, indexCount);
}

void SdlRenderDevice::DrawRect(Texture* texture, float u0, float v0, float u1, float v1, float x, float y, float w, float h,
                               const std::uint8_t tint[4]) {
    if (!(w > 0 && h > 0 && std::isfinite(x) && std::isfinite(y) && std::isfinite(w) && std::isfinite(h))) return;
    if (!texture) {
        // Cut to the target: filling a rectangle costs what it covers.
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
        // One pixel beyond each side is kept, so that a cut edge lies outside the target.
        const float x0 = std::max(x, -1.f), y0 = std::max(y, -1.f);
        const float x1 = std::min(x + w, outW + 1.f), y1 = std::min(y + h, outH + 1.f);
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        SDL_SetRenderDrawColor(m_renderer, tint[0], tint[1], tint[2], tint[3]);
        SDL_RenderFillRectF(m_renderer, &dst);
        return;
    }
    SDL_Texture* t = texture->Upload(m_renderer, m_generation);
    if (!t) return;
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    const bool onTexels = CutToTarget(u0, v0, u1, v1, x, y, w, h, tw, th);
    // A rectangle wholly beyond the margin comes back from the cut with a negative size.
    if (w <= 0 || h <= 0) return;
    if (!onTexels) {
        // Cut where no texel edge falls near: drawn as two triangles, whose texture coordinates are exact.
        const SDL_Color color{tint[0], tint[1], tint[2], tint[3]};
        const SDL_Vertex quad[4] = {{{x, y}, color, {u0, v0}}, {{x + w, y}, color, {u1, v0}},
                                    {{x + w, y + h}, color, {u1, v1}}, {{x, y + h}, color, {u0, v1}}};
        const int indices[6] = {0, 1, 2, 2, 3, 0};
        // The vertices carry the tint here, so the modulation that an earlier copy left on the
        // texture goes back to neutral.
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_RenderGeometry(m_renderer, t, quad, 4, indices, 6);
        return;
    }
    SDL_FRect dst{x, y, w, h};
    // The source is in whole texels. Start and size are rounded separately, which suits
    // coordinates that lie on texel edges, as CutToTarget keeps them.
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                 static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
    SDL_SetTextureColorMod(t, tint[0], tint[1], tint[2]);
    SDL_SetTextureAlphaMod(t, tint[3]);
    SDL_RenderCopyF(m_renderer, t, &src, &dst);
}

// The software renderer scales a copy that reaches past the target through a surface of the copy's
// whole size, which for a copy far larger than the target is more memory than there is. Such a copy
// is cut to the target and a margin of its size around it, on texel edges so that it looks the same.
// False when it cannot be cut there (its texels are larger than the target): then it is cut exactly.
bool SdlRenderDevice::CutToTarget(float& u0, float& v0, float& u1, float& v1, float& x, float& y, float& w, float& h,
                                  float textureWidth, float textureHeight) const {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
    // The allowed area is the target plus one target size on each side: for a width of 1000, x
    // from -1000 to 2000.
    const float left = -static_cast<float>(outW), top = -static_cast<float>(outH);
    const float right = 2.f * static_cast<float>(outW), bottom = 2.f * static_cast<float>(outH);
    if (x >= left && y >= top && x + w <= right && y + h <= bottom) return true;
    const float du = u1 - u0, dv = v1 - v0;
    // Size of one texel in device pixels. A zero-wide texture span makes it infinite, which
    // selects the exact cut.
    const float texelW = w / std::fabs(du * textureWidth), texelH = h / std::fabs(dv * textureHeight);
    const bool onTexels = texelW <= outW && texelH <= outH;
    auto cut = [onTexels](float start, float size, float low, float high, float texel, float& from, float& to) {
        from = std::max(start, low);
        to = std::min(start + size, high);
        if (!onTexels) return;
        // Rounds outward to texel edges. With a width of 1000, a 100-texel texture drawn at x =
        // -5050 with w = 10000 has texels of 100 pixels: the limits -1000 and 2000 become -1050
        // and 2050, texels 40 to 71.
        from = start + std::floor((from - start) / texel) * texel;
        to = start + std::ceil((to - start) / texel) * texel;
    };
    float x0, x1, y0, y1;
    cut(x, w, left, right, texelW, x0, x1);
    cut(y, h, top, bottom, texelH, y0, y1);
    // Moves the texture coordinates by the same share as the edges; in the example above, u runs
    // from 0.40 to 0.71. It reads the old x and w, so these are replaced afterwards.
    const float nu0 = u0 + du * (x0 - x) / w, nu1 = u0 + du * (x1 - x) / w;
    const float nv0 = v0 + dv * (y0 - y) / h, nv1 = v0 + dv * (y1 - y) / h;
    u0 = nu0;
    u1 = nu1;
    v0 = nv0;
    v1 = nv1;
    x = x0;
    y = y0;
    w = x1 - x0;
    h = y1 - y0;
    return onTexels;
}

void SdlRenderDevice::Upload(Texture& texture) { texture.Upload(m_renderer, m_generation); }

bool SdlRenderDevice::Capture(const std::string& pngPath, std::string& error) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) {
        error = SDL_GetError();
        return false;
    }
    // The PNG is written only if the pixels could be read; the surface is freed on either outcome.
    bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, pngPath.c_str()) == 0;
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

} // namespace engine
