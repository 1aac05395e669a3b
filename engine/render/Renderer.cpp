/*
 * Keeps the list of enabled renderers that cameras walk through, and gives subclasses their sort
 * key and culling test.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> renderers;
    return renderers;
}
} // namespace

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

void Renderer::OnEnable() { Registry().push_back(this); }
void Renderer::OnDisable() { std::erase(Registry(), this); }

DrawList::SortKey Renderer::Key() const { return {sortingOrder, GetTransform()->Position().z}; }

bool Renderer::Visible(const Vec2 c[4], const PixelRect& view) {
    float minX = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), maxX = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float minY = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), maxY = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    // Tests the bounding box, so a turned quad near a corner may pass without showing, but one
    // that shows is never dropped. Touching edges count as visible.
    return maxX >= view.x && minX <= view.x + view.w && maxY >= view.y && minY <= view.y + view.h;
}

} // namespace engine
