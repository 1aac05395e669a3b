/*
 * Renders into a memory surface through SDL's software renderer and skips frames nobody asked for.
 * Screen gets the fixed size and a density of 1, so code reading it works without a window.
 */
#include "engine/render/NullRenderDevice.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"

#include <SDL.h>

namespace engine {

NullRenderDevice::NullRenderDevice(int width, int height) : m_width(width), m_height(height) {
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
    if (renderer) Adopt(renderer);
    else Log::Error("offscreen renderer failed: {}", SDL_GetError());
    Screen::SetSize(width, height);
    Screen::SetPixelDensity(1);
}

NullRenderDevice::~NullRenderDevice() {
    // The renderer draws into the surface, so it has to go first.
    DestroyRenderer();
    if (m_surface) SDL_FreeSurface(m_surface);
}

bool NullRenderDevice::BeginFrame(bool captureWanted) {
    Screen::SetSize(m_width, m_height);
    return Renderer() && (captureWanted || m_alwaysDraw);
}

void NullRenderDevice::Upload(Texture& texture) {
    if (m_alwaysDraw) SdlRenderDevice::Upload(texture);
}

} // namespace engine
