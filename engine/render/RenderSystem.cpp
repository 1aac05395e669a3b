/*
 * Runs the frame's drawing on one device. OnFrameBegin takes in window events, the current output
 * size and finished pictures; OnRender then draws the cameras, the overlays on top of them, and
 * captures the result for pending screenshots. For each camera the renderers fill one shared draw
 * list, which is sorted and submitted before the next camera reuses it.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {
RenderSystem* g_current = nullptr;
}

RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device) : m_device(std::move(device)) {
    // The system built last is the current one.
    g_current = this;
    Screen::SetSize(m_device->Width(), m_device->Height());
}

RenderSystem::~RenderSystem() {
    // A later system may have taken the place already; its pointer must stay.
    if (g_current == this) g_current = nullptr;
}

RenderSystem* RenderSystem::Current() { return g_current; }

void RenderSystem::RemoveOverlay(OverlayPass* pass) { std::erase(m_overlays, pass); }

void RenderSystem::RequestScreenshot(std::string path, ScreenshotDone done) {
    m_screenshots.emplace_back(std::move(path), std::move(done));
}

void RenderSystem::OnFrameBegin() {
    m_device->PollEvents(InputSystem::Current());
    Screen::SetSize(m_device->Width(), m_device->Height());
    // After the events, so that textures go to the device in the state they left it.
    SpriteLibrary::Instance().UploadPrepared();
}

void RenderSystem::DrawCameras() {
    const float height = static_cast<float>(m_device->Height());
    // Screen pixels (y up) to device pixels (y down).
    const Affine2D toDevice{1, 0, 0, -1, 0, height};
    const std::uint64_t frame = Time::FrameCount();
    for (Camera* camera : Camera::AllCameras()) {
        Rect r = camera->PixelRect();
        // Device y counts down from the top, so the view's top edge is height - y - h: at height
        // 1080, a view with y = 0 and h = 540 starts at device row 540.
        PixelRect view{static_cast<int>(std::round(r.x)), static_cast<int>(std::round(height - r.y - r.h)),
                       static_cast<int>(std::round(r.w)), static_cast<int>(std::round(r.h))};
        if (view.w <= 0 || view.h <= 0) continue;
        if (camera->clearFlags == CameraClearFlags::SolidColor) m_device->Clear(camera->backgroundColor, &view);
        m_list.Clear();
        Affine2D worldToDevice = toDevice * camera->WorldToScreenMatrix();
        for (Renderer* renderer : Renderer::All()) {
            // Renderers inside a canvas were claimed for this frame and are drawn by it;
            // collecting them here would draw them twice.
            if (!renderer->IsActiveAndEnabled() || renderer->ClaimedForOverlay(frame)) continue;
            if (!camera->SeesLayer(renderer->GetGameObject()->Layer())) continue;
            renderer->Collect(m_list, worldToDevice, 1.f, view);
        }
        m_list.Sort();
        // Culling keeps quads that reach partly past the view; the clip stops them from painting
        // over a neighbouring camera's area.
        m_device->SetClip(&view);
        m_list.Submit(*m_device);
        m_device->SetClip(nullptr);
        m_stats.drawCalls += m_list.LastDrawCalls();
        m_stats.quads += m_list.QuadCount();
    }
}

void RenderSystem::OnRender() {
    auto start = std::chrono::steady_clock::now();
    m_stats = {};
    if (m_device->BeginFrame(!m_screenshots.empty())) {
        m_stats.drawn = true;
        // Clears the whole target, so that areas no camera covers keep nothing from an earlier
        // frame.
        m_device->Clear(Color::Black(), nullptr);
        DrawCameras();
        for (OverlayPass* pass : m_overlays) pass->DrawOverlay(*m_device);
        // Captured after the overlays, so that they are in the picture, and before EndFrame. When
        // BeginFrame returns false, the requests stay queued for a later frame.
        for (auto& [path, done] : m_screenshots) {
            std::string error;
            bool ok = m_device->Capture(path, error);
            if (ok) Log::Info("screenshot written to {}", path);
            else Log::Error("screenshot {} failed: {}", path, error);
            if (done) done(ok, error);
        }
        m_screenshots.clear();
        m_device->EndFrame();
    }
    m_stats.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace engine
