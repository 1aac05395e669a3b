#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"
#include "engine/render/Rect.h"

namespace engine {

// The rectangle of a UI object, beside its Transform. Anchors (fractions of the parent's rectangle)
// and the pivot place it; the layout pass writes the Transform's local position from them each frame.
// Moving the Transform directly (a tween, say) moves the anchored position with it.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    // The rectangle in local units, relative to the pivot (from the last layout).
    Rect GetRect() const;
    Vec2 Size() const { return GetRect().Size(); }
    // Sets the position now, so reads of the Transform agree before the next layout.
    void SetAnchoredPosition(Vec2 position);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Stretches to fill the parent (anchors 0..1, no size delta, centred).
    void Stretch();

    // Corners in screen pixels (origin bottom-left): bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec2 out[4]) const;
    // The axis-aligned bounds of the corners, in screen pixels.
    Rect ScreenRect() const;
    bool ContainsScreenPoint(Vec2 screen) const;
    // The point in this rectangle's local units (relative to the pivot).
    Vec2 ScreenToLocalPoint(Vec2 screen) const;

    // Layout: places this rectangle in its parent's (in the parent's local units).
    void ApplyLayout(const Rect& parentRect);
    // Layout of a canvas root: a rectangle of `size` around its own origin.
    void SetRootLayout(Vec2 size);

    void Fields(FieldVisitor& v) override;

private:
    void WritePosition();

    Rect m_rect{};
    Vec2 m_anchorReference{};
    bool m_laidOut = false;
    unsigned m_writtenVersion = 0;
};

} // namespace engine
