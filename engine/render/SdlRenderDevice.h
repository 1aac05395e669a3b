#pragma once

#include "engine/render/RenderDevice.h"

#include <cstdint>

struct SDL_Renderer;

namespace engine {

// Drawing shared by the window and the offscreen backend, on an SDL_Renderer.
class SdlRenderDevice : public RenderDevice {
public:
    ~SdlRenderDevice() override;

    void Clear(Color color, const PixelRect* area) override;
    void SetClip(const PixelRect* area) override;
    void DrawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void DrawRect(Texture* texture, float u0, float v0, float u1, float v1, float x, float y, float w, float h,
                  const std::uint8_t tint[4]) override;
    bool Capture(const std::string& pngPath, std::string& error) override;
    void Upload(Texture& texture) override;

    SDL_Renderer* Renderer() const { return m_renderer; }
    // Tells the textures of the renderer that lives now from those of earlier ones.
    static std::uint64_t LiveGeneration();

protected:
    // Takes ownership of the renderer.
    void Adopt(SDL_Renderer* renderer);
    void DestroyRenderer();

private:
    bool CutToTarget(float& u0, float& v0, float& u1, float& v1, float& x, float& y, float& w, float& h, float textureWidth,
                     float textureHeight) const;

    SDL_Renderer* m_renderer = nullptr;
    std::uint64_t m_generation = 0;
};

} // namespace engine
