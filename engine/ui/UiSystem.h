#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTree.h"

namespace engine {

// The UI's place in the frame: pointer events at frame begin (against the last layout, which is
// what is on screen), layout after LateUpdate, canvases drawn over the cameras.
class UiSystem : public EngineSystem, public OverlayPass {
public:
    UiSystem();
    ~UiSystem() override;
    static UiSystem* Current();

    UiTree& Tree() { return m_tree; }
    EventSystem& Events() { return m_events; }
    // Lays out now (tests and tools that need rectangles before the frame's layout).
    void Layout();

    void OnFrameBegin() override;
    void OnLayout() override;
    void DrawOverlay(RenderDevice& device) override;

private:
    UiTree m_tree;
    EventSystem m_events{m_tree};
    DrawList m_list;
};

} // namespace engine
