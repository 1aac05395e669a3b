#pragma once

#include "engine/core/Color.h"

#include <cstdint>
#include <string>

namespace engine {

class InputSystem;
class Texture;

// A vertex in device pixels (origin top-left, y down), laid out like SDL_Vertex.
struct Vertex {
    float x = 0, y = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;

    void SetColor(Color c) {
        auto byte = [](float f) { return static_cast<std::uint8_t>(f <= 0 ? 0 : f >= 1 ? 255 : f * 255.f + 0.5f); };
        r = byte(c.r);
        g = byte(c.g);
        b = byte(c.b);
        a = byte(c.a);
    }
};

// A rectangle in device pixels (origin top-left).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// What the renderer draws on: a window, or an offscreen surface when headless.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual const char* Name() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Pixels per window point.
    virtual float PixelDensity() const { return 1; }

    // Window events go to the input system; closing the window asks the program to quit.
    virtual void PollEvents(InputSystem* input) {}

    // Starts a frame. False when nothing drawn would be seen (the null backend unless a capture is
    // wanted): the caller then skips drawing.
    virtual bool BeginFrame(bool captureWanted) = 0;
    virtual void Clear(Color color, const PixelRect* area) = 0;
    // Limits drawing to `area`; null lifts the limit.
    virtual void SetClip(const PixelRect* area) = 0;
    // Triangles from `indices` into `vertices`; a null texture draws plain colour.
    virtual void DrawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    // An unturned, unmirrored textured rectangle: `uv0`..`uv1` of the texture (top-left to bottom-right)
    // into device pixels `x, y, w, h`, tinted by `tint` (0..255 per channel). Faster than triangles on
    // software renderers; a null texture fills with the tint.
    virtual void DrawRect(Texture* texture, float u0, float v0, float u1, float v1, float x, float y, float w, float h,
                          const std::uint8_t tint[4]) = 0;
    // Makes the renderer's copy of the texture now rather than at its first draw.
    virtual void Upload(Texture&) {}
    // Writes what was drawn this frame as PNG; call after drawing and before EndFrame.
    virtual bool Capture(const std::string& pngPath, std::string& error) = 0;
    virtual void EndFrame() = 0;

    virtual bool IsWindowed() const { return false; }
    virtual void SetFullScreen(bool) {}
};

} // namespace engine
