/*
 * Opens an SDL window with a renderer and runs the window's side of each frame: events in, picture
 * out, then a wait to hold the frame rate. Create builds the device in steps and hands the
 * renderer to the base class through Adopt. RefreshSize keeps the window's size in points and the
 * renderer's size in pixels, and publishes the pixel size, density and full-screen state to
 * Screen. PollEvents deals with quit, window and full-screen keys itself and queues what else can
 * be translated for the InputSystem.
 */
#include "engine/render/WindowRenderDevice.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputTranslator.h"
#include "engine/platform/SystemServices.h"
#include "engine/render/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

namespace engine {

std::unique_ptr<WindowRenderDevice> WindowRenderDevice::Create(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Made only after SDL's video subsystem is up, because the destructor shuts that subsystem
    // down. From here on an early return destroys the device and so balances the init call.
    std::unique_ptr<WindowRenderDevice> device(new WindowRenderDevice());
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    device->m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
    if (!device->m_window) {
        error = SDL_GetError();
        return nullptr;
    }
    device->m_fullScreen = options.fullScreen;
    device->m_paceFrames = options.paceFrames;
    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // If both attempts fail, the caller gets the software renderer's error; the first one goes
    // only to the log.
    SDL_Renderer* renderer = SDL_CreateRenderer(device->m_window, -1, rendererFlags);
    if (!renderer) {
        Log::Warn("no accelerated renderer ({}); using the software renderer", SDL_GetError());
        renderer = SDL_CreateRenderer(device->m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    device->Adopt(renderer);
    // Needs the renderer from Adopt, since it asks for the output size.
    device->RefreshSize();
    // SDL can start with text input already on; stopping it makes the real state match
    // m_textInput, which begins as false and is compared in PollEvents.
    SDL_StopTextInput();
    SystemServices::SetClipboardProvider({[](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                                          [] {
                                              // SDL allocates this text, so it is copied and then
                                              // given back with SDL_free.
                                              char* text = SDL_GetClipboardText();
                                              std::string copy = text ? text : "";
                                              SDL_free(text);
                                              return copy;
                                          }});
    Log::Info("window {}x{} pixels, renderer {}", device->m_pixelWidth, device->m_pixelHeight, device->RendererName());
    return device;
}

// Tears down in reverse order of creation: the renderer goes before the window it draws to, and
// the video subsystem last.
WindowRenderDevice::~WindowRenderDevice() {
    SystemServices::SetClipboardProvider({});
    DestroyRenderer();
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last subsystem gone: let SDL release what it holds for the desktop (its D-Bus link).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

std::string WindowRenderDevice::RendererName() const {
    SDL_RendererInfo info{};
    if (!Renderer() || SDL_GetRendererInfo(Renderer(), &info) != 0) return "none";
    return info.name;
}

// Pixels per window point: 2560 pixels across 1280 points give 2. It is 1 while no window size is
// known.
float WindowRenderDevice::PixelDensity() const {
    return m_pointWidth > 0 ? static_cast<float>(m_pixelWidth) / m_pointWidth : 1.f;
}

void WindowRenderDevice::RefreshSize() {
    SDL_GetWindowSize(m_window, &m_pointWidth, &m_pointHeight);
    // If the renderer can't tell its output size, pixels are taken to equal points, which makes
    // the density 1.
    if (SDL_GetRendererOutputSize(Renderer(), &m_pixelWidth, &m_pixelHeight) != 0) {
        m_pixelWidth = m_pointWidth;
        m_pixelHeight = m_pointHeight;
    }
    Screen::SetSize(m_pixelWidth, m_pixelHeight);
    Screen::SetPixelDensity(PixelDensity());
    Screen::SetFullScreenState(m_fullScreen);
}

void WindowRenderDevice::SetFullScreen(bool fullScreen) {
    // The flag changes only when SDL accepts the switch, so the state passed on to Screen by
    // RefreshSize stays the one in effect.
    if (SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) m_fullScreen = fullScreen;
    RefreshSize();
}

void WindowRenderDevice::PollEvents(InputSystem* input) {
    // SDL is called only when the wish changes, not on each poll.
    if (input && input->textInputWanted != m_textInput) {
        m_textInput = input->textInputWanted;
        if (m_textInput) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            SystemServices::RequestQuit();
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RefreshSize();
            continue;
        }
        // Key repeats are ignored, or holding F11 would flip the mode over and over. The key press
        // that toggles is not passed on to the input system.
        if (event.type == SDL_KEYDOWN && !event.key.repeat &&
            (event.key.keysym.sym == SDLK_F11 ||
             (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
            SetFullScreen(!m_fullScreen);
            continue;
        }
        InputEvent translated;
        // SDL gives mouse positions in window points while Width and Height are in pixels, so the
        // translator gets both sizes.
        if (input &&
            SdlInputTranslator::Translate(event, Vec2(static_cast<float>(m_pointWidth), static_cast<float>(m_pointHeight)),
                                          Vec2(static_cast<float>(m_pixelWidth), static_cast<float>(m_pixelHeight)),
                                          translated))
            input->Enqueue(std::move(translated));
    }
    if (SystemServices::KeepAwake() != m_keepAwake) {
        m_keepAwake = SystemServices::KeepAwake();
        if (m_keepAwake) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
}

bool WindowRenderDevice::BeginFrame(bool) {
    RefreshSize();
    return true;
}

void WindowRenderDevice::EndFrame() {
    SDL_RenderPresent(Renderer());
    // Without vsync (software rendering, say) the loop would spin: pace it to the target rate.
    SDL_RendererInfo info{};
    bool synced = SDL_GetRendererInfo(Renderer(), &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    // A target rate above 0 wins, even with vsync. With no target, vsync alone sets the pace, and
    // without vsync the rate is 60. Turning pacing off gives 0, which means no sleep.
    int rate = !m_paceFrames ? 0 : SystemServices::TargetFrameRate() > 0 ? SystemServices::TargetFrameRate() : (synced ? 0 : 60);
    auto now = std::chrono::steady_clock::now();
    if (rate > 0) {
        // The wait counts from the last present, so time spent on the frame is included: at 60 the
        // step is 16666 microseconds, and a frame that took 10000 sleeps for about 6666.
        auto next = m_lastPresent + std::chrono::microseconds(1000000 / rate);
        if (next > now) std::this_thread::sleep_until(next);
        // A frame on time records its planned moment, so sleeping a little too long does not add
        // up. A late frame records the present moment instead, so later frames don't rush to catch
        // up.
        m_lastPresent = std::max(next, now);
    } else {
        m_lastPresent = now;
    }
}

} // namespace engine
