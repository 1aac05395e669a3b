#pragma once

#include "engine/render/SdlRenderDevice.h"

struct SDL_Surface;

namespace engine {

// Headless output: no window. Frames are only drawn when a capture is wanted, into an offscreen
// surface with SDL's software renderer; layout, hit testing and timing run as usual.
class NullRenderDevice : public SdlRenderDevice {
public:
    NullRenderDevice(int width, int height);
    ~NullRenderDevice() override;

    const char* Name() const override { return "null"; }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    bool BeginFrame(bool captureWanted) override;
    void EndFrame() override {}
    // Only when drawing every frame: otherwise a copy made ahead would mostly never be drawn.
    void Upload(Texture& texture) override;
    // Draws every frame (benchmarks of the offscreen path).
    void SetAlwaysDraw(bool always) { m_alwaysDraw = always; }

private:
    SDL_Surface* m_surface = nullptr;
    int m_width, m_height;
    bool m_alwaysDraw = false;
};

} // namespace engine
