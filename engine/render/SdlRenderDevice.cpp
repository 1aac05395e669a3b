#include "engine/render/SdlRenderDevice.h"

#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstddef>

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
std::uint64_t g_liveGeneration = 0;
std::uint64_t g_nextGeneration = 1;
} // namespace

std::uint64_t SdlRenderDevice::LiveGeneration() { return g_liveGeneration; }

SdlRenderDevice::~SdlRenderDevice() { DestroyRenderer(); }

void SdlRenderDevice::Adopt(SDL_Renderer* renderer) {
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
    if (g_liveGeneration == m_generation) g_liveGeneration = 0;
}

void SdlRenderDevice::Clear(Color c, const PixelRect* area) {
    auto byte = [](float f) { return static_cast<Uint8>(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.f + 0.5f); };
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

void SdlRenderDevice::DrawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                                    int indexCount) {
    SDL_Texture* t = texture ? texture->Upload(m_renderer, m_generation) : nullptr;
    SDL_RenderGeometry(m_renderer, t, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount, indices, indexCount);
}

void SdlRenderDevice::DrawRect(Texture* texture, float u0, float v0, float u1, float v1, float x, float y, float w, float h,
                               const std::uint8_t tint[4]) {
    SDL_FRect dst{x, y, w, h};
    if (!texture) {
        SDL_SetRenderDrawColor(m_renderer, tint[0], tint[1], tint[2], tint[3]);
        SDL_RenderFillRectF(m_renderer, &dst);
        return;
    }
    SDL_Texture* t = texture->Upload(m_renderer, m_generation);
    if (!t) return;
    float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                 static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
    SDL_SetTextureColorMod(t, tint[0], tint[1], tint[2]);
    SDL_SetTextureAlphaMod(t, tint[3]);
    SDL_RenderCopyF(m_renderer, t, &src, &dst);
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
    bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, pngPath.c_str()) == 0;
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

} // namespace engine
