/*
 * Measures, on each LateUpdate, how far the segments still without a picture lie from the view,
 * and takes them through two steps: prepare, then show. Two flag lists, indexed like the segments,
 * keep either step from running twice, and nothing here takes a picture away again.
 */
#include "game/episode/MapSegmentStreamer.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {

// How far apart two spans lie along x (0 when they overlap), in units of the view's width.
float ViewsApart(const engine::Rect& view, const engine::Rect& segment) {
    // Avoids dividing by zero; the 0 also makes active segments count as near.
    if (view.w <= 0) return 0;
    // View x 0, width 1000 and segment x 2500, width 800: max(0, 1500, -3300) / 1000 = 1.5, so
    // prepared but not yet shown.
    const float gap = std::max({0.f, segment.x - (view.x + view.w), view.x - (segment.x + segment.w)});
    return gap / view.w;
}

} // namespace

int MapSegmentStreamer::ShownCount() const { return static_cast<int>(std::count(m_shown.begin(), m_shown.end(), true)); }

void MapSegmentStreamer::LateUpdate() {
    if (!view) return;
    const std::size_t count = std::min(segments.size(), sprites.size());
    m_shown.resize(count, false);
    m_prepared.resize(count, false);
    const engine::Rect viewRect = view->ScreenRect();
    for (std::size_t i = 0; i < count; ++i) {
        engine::Image* image = segments[i].Get();
        // An inactive segment is skipped unmarked, so it is measured once its area becomes active.
        if (m_shown[i] || !image || !image->GetGameObject()->ActiveInHierarchy()) continue;
        const float apart = ViewsApart(viewRect, image->GetRectTransform()->ScreenRect());
        if (apart <= 2 && !m_prepared[i]) {
            engine::SpriteLibrary::Instance().Prepare(sprites[i]);
            m_prepared[i] = true;
        }
        if (apart <= 1) {
            image->SetSprite(sprites[i]);
            image->color.a = 1;
            m_shown[i] = true;
        }
    }
}

void MapSegmentStreamer::Fields(engine::FieldVisitor& v) {
    v.Field("view", view);
    v.Field("segments", segments);
    v.Field("sprites", sprites);
}
