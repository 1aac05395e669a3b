#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutSizes.h"
#include "engine/ui/Text.h"

#include <vector>

namespace engine {

class RectTransform;

// Places the children of its rectangle (those that take part in layout, in sibling order) inside
// its padding, aligned by `childAlignment`. Children are anchored to the group's top-left corner.
// It reports the size its children need to a size fitter or a parent group.
class LayoutGroup : public Behaviour, public ILayoutElement {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the children along one axis (0 horizontal, 1 vertical) inside `rect`, the group's own.
    virtual void SetChildrenAlongAxis(RectTransform& rect, int axis) = 0;
    void Fields(FieldVisitor& v) override;

protected:
    std::vector<RectTransform*> LayoutChildren() const;
    // 0 at the start of the axis (left, top), 0.5 in the middle, 1 at the end.
    float AlignmentOnAxis(int axis) const;
    // Where content of `requiredSpace` (without padding) starts in a rectangle `availableSpace` long.
    float StartOffset(int axis, float requiredSpace, float availableSpace) const;
    // Puts a child at `position` from the group's top-left along the axis (down for vertical), with
    // `size` when given, else keeping its own.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size = -1);
    static float SizeOf(const RectTransform& child, int axis);
};

} // namespace engine
