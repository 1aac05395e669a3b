#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Drawn after the cameras, in the order added (the UI's canvases).
class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    virtual void DrawOverlay(RenderDevice& device) = 0;
};

struct RenderStats {
    int drawCalls = 0;
    std::size_t quads = 0;
    double cpuMilliseconds = 0;  // time spent in the render hook this frame
    bool drawn = false;
};

// Draws every frame: cameras in depth order with the renderers on their layers, then the overlays.
// Takes screenshots of the frame before it is shown.
class RenderSystem : public EngineSystem {
public:
    using ScreenshotDone = std::function<void(bool ok, const std::string& error)>;

    explicit RenderSystem(std::unique_ptr<RenderDevice> device);
    ~RenderSystem() override;
    static RenderSystem* Current();

    RenderDevice& Device() { return *m_device; }
    void AddOverlay(OverlayPass* pass) { m_overlays.push_back(pass); }
    void RemoveOverlay(OverlayPass* pass);

    // Writes the next frame to a PNG file; `done` hears how it went.
    void RequestScreenshot(std::string path, ScreenshotDone done = {});
    bool ScreenshotPending() const { return !m_screenshots.empty(); }
    const RenderStats& Stats() const { return m_stats; }

    void OnFrameBegin() override;
    void OnRender() override;

private:
    void DrawCameras();

    std::unique_ptr<RenderDevice> m_device;
    std::vector<OverlayPass*> m_overlays;
    std::vector<std::pair<std::string, ScreenshotDone>> m_screenshots;
    DrawList m_list;
    RenderStats m_stats;
};

} // namespace engine
