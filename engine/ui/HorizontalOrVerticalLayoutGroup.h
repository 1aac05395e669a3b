#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a row or a column, `spacing` apart. With `childControlWidth`/`Height` the group
// sizes its children from what they ask for (between their least and preferred sizes, plus a
// share of the room left over by their flexible sizes); otherwise each keeps its own size.
// `childForceExpand…` gives every child a flexible share of at least 1.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    LayoutSizes GetLayoutSizes(int axis) const override;
    void SetChildrenAlongAxis(RectTransform& rect, int axis) override;
    void Fields(FieldVisitor& v) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

private:
    LayoutSizes ChildSizes(const RectTransform& child, int axis) const;

    bool m_vertical;
};

} // namespace engine
