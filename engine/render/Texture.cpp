/*
 * Keeps a picture's pixels in memory and makes the renderer's copy when Upload asks for it.
 * Replace takes ownership of the new surface and drops the old copy, so the next Upload builds a
 * fresh one. Because the pixels stay, the picture can be uploaded again to a later renderer.
 */
#include "engine/render/Texture.h"

#include "engine/render/SdlRenderDevice.h"

#include <SDL.h>

namespace engine {

namespace {
// Consumes its argument: the surface comes back unchanged or is freed after converting, even when
// that fails.
SDL_Surface* ToTextureFormat(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}
} // namespace

Texture::Texture(SDL_Surface* surface) { Replace(surface); }

Texture::~Texture() {
    ReleaseUpload();
    if (m_surface) SDL_FreeSurface(m_surface);
}

SDL_Surface* Texture::CreateSurface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
}

void Texture::Replace(SDL_Surface* surface) {
    ReleaseUpload();
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = ToTextureFormat(surface);
    // Null here leaves a size of 0 by 0 and makes Upload return null.
    m_width = m_surface ? m_surface->w : 0;
    m_height = m_surface ? m_surface->h : 0;
}

void Texture::ReleaseUpload() {
    // A renderer frees its textures when it goes, so only the live one's are ours to free.
    if (m_uploaded && m_generation == SdlRenderDevice::LiveGeneration()) SDL_DestroyTexture(m_uploaded);
    m_uploaded = nullptr;
    m_generation = 0;
}

SDL_Texture* Texture::Upload(SDL_Renderer* renderer, std::uint64_t generation) {
    // A copy made under generation 1 is not reused under 2.
    if (m_uploaded && m_generation == generation) return m_uploaded;
    ReleaseUpload();
    if (!m_surface || !renderer) return nullptr;
    m_uploaded = SDL_CreateTextureFromSurface(renderer, m_surface);
    if (!m_uploaded) return nullptr;
    SDL_SetTextureBlendMode(m_uploaded, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(m_uploaded, SDL_ScaleModeLinear);
    m_generation = generation;
    return m_uploaded;
}

} // namespace engine
