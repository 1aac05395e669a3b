#pragma once

#include "engine/core/Affine2D.h"
#include "engine/core/Behaviour.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <vector>

namespace engine {

// Something the cameras draw: sprites, particles. Enabled renderers are known to the render system.
class Renderer : public Behaviour {
public:
    int sortingOrder = 0;

    // Adds this frame's quads. `toDevice` maps world (or, inside a canvas, canvas) space to device
    // pixels; `alpha` multiplies the colour; `view` is the visible device area for culling.
    virtual void Collect(DrawList& list, const Affine2D& toDevice, float alpha, const PixelRect& view) = 0;

    // Enabled renderers.
    static const std::vector<Renderer*>& All();

    // A canvas draws renderers inside it itself; cameras skip them for the frame.
    void ClaimForOverlay(std::uint64_t frame) { m_overlayFrame = frame; }
    bool ClaimedForOverlay(std::uint64_t frame) const { return m_overlayFrame == frame; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    DrawList::SortKey Key() const;
    // True when the quad's device-space bounds overlap the view.
    static bool Visible(const Vec2 corners[4], const PixelRect& view);

private:
    std::uint64_t m_overlayFrame = 0;
};

} // namespace engine
