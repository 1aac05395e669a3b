#pragma once

#include "engine/render/SdlRenderDevice.h"

#include <chrono>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Lumivale";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    bool resizable = true;
    // Without vsync, sleep after each frame to keep to the target frame rate (60 by default).
    bool paceFrames = true;
};

// A resizable, high-density-aware SDL window. Falls back to SDL's software renderer when no
// accelerated one can be made. F11 or Alt+Enter toggles full screen.
class WindowRenderDevice : public SdlRenderDevice {
public:
    // Null (with `error` set) when no window can be opened.
    static std::unique_ptr<WindowRenderDevice> Create(const WindowOptions& options, std::string& error);
    ~WindowRenderDevice() override;

    const char* Name() const override { return "sdl"; }
    int Width() const override { return m_pixelWidth; }
    int Height() const override { return m_pixelHeight; }
    float PixelDensity() const override;
    void PollEvents(InputSystem* input) override;
    bool BeginFrame(bool captureWanted) override;
    void EndFrame() override;
    bool IsWindowed() const override { return true; }
    void SetFullScreen(bool fullScreen) override;

    // The name of the SDL render driver in use ("software", "opengl", ...).
    std::string RendererName() const;

private:
    WindowRenderDevice() = default;
    void RefreshSize();

    SDL_Window* m_window = nullptr;
    int m_pixelWidth = 0, m_pixelHeight = 0;
    int m_pointWidth = 0, m_pointHeight = 0;
    bool m_fullScreen = false;
    bool m_textInput = false;
    bool m_keepAwake = false;
    bool m_paceFrames = true;
    std::chrono::steady_clock::time_point m_lastPresent{};
};

} // namespace engine
