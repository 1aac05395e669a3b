/*
 * Lays children out in a row or column, with one body of code for both directions: m_vertical and
 * the axis together tell whether a pass runs along the line or across it. ChildSizes gives what
 * each child asks for; GetLayoutSizes combines those into the group's own request, and
 * SetChildrenAlongAxis uses the same figures to share out the actual size. Both must therefore
 * count padding and spacing alike.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

// An uncontrolled child asks for exactly its present size. Forced expansion still gives it a
// flexible share, which widens its slot but not the child itself.
LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child, int axis) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes s;
    if (control) {
        s = LayoutUtility::GetSizes(*child.GetGameObject(), axis);
    } else {
        s.min = s.preferred = SizeOf(child, axis);
    }
    if (expand) s.flexible = std::max(s.flexible, 1.f);
    return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::GetLayoutSizes(int axis) const {
    const float pad = padding.Along(axis);
    // Across the row (or column) the largest child counts; along it they add up.
    const bool across = m_vertical != (axis == 1);
    LayoutSizes total{pad, pad, 0};
    auto children = LayoutChildren();
    for (const RectTransform* child : children) {
        LayoutSizes s = ChildSizes(*child, axis);
        if (across) {
            total.min = std::max(total.min, s.min + pad);
            total.preferred = std::max(total.preferred, s.preferred + pad);
            total.flexible = std::max(total.flexible, s.flexible);
        } else {
            total.min += s.min + spacing;
            total.preferred += s.preferred + spacing;
            total.flexible += s.flexible;
        }
    }
    // The loop adds a gap after each child, so the last one comes off: three children of 50 with
    // spacing 10 and padding 20 need 20 + 180 - 10 = 190. An empty group asks for its padding
    // alone.
    if (!across && !children.empty()) {
        total.min -= spacing;
        total.preferred -= spacing;
    }
    // A child may prefer less than its minimum; the total must not, as the placement divides by
    // the difference.
    total.preferred = std::max(total.preferred, total.min);
    return total;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(RectTransform& rect, int axis) {
    const Vec2 rectSize = rect.Size();
    const float size = axis == 0 ? rectSize.x : rectSize.y;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    auto children = LayoutChildren();
    // Reversing changes only the order of placement; the totals stay the same.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    if (m_vertical != (axis == 1)) {
        const float inner = size - padding.Along(axis);
        for (RectTransform* child : children) {
            LayoutSizes s = ChildSizes(*child, axis);
            // With 180 inside the padding, a child of minimum 50 and preferred 120 gets 120, or
            // the full 180 if it is flexible.
            float required = std::clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
            float start = StartOffset(axis, required, size);
            if (control) SetChildAlongAxis(*child, axis, start, required);
            else SetChildAlongAxis(*child, axis, start + (required - SizeOf(*child, axis)) * alignment);
        }
        return;
    }
    const LayoutSizes total = GetLayoutSizes(axis);
    float position = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    // Room beyond the preferred total goes to flexible children by share: 200 left over and a
    // flexible total of 2 give 100 per unit. If none is flexible, the whole line is aligned
    // instead.
    const float surplus = size - total.preferred;
    if (surplus > 0) {
        if (total.flexible == 0) position = StartOffset(axis, total.preferred - padding.Along(axis), size);
        else flexibleMultiplier = surplus / total.flexible;
    }
    // How far children grow from minimum to preferred: a size of 200 between totals of 100 and 300
    // gives 0.5, so a child of 40 to 100 gets 70. Below the minimum total it stays 0 and the
    // children overflow.
    const float minToPreferred =
        total.min != total.preferred ? Mathf::Clamp01((size - total.min) / (total.preferred - total.min)) : 0.f;
    for (RectTransform* child : children) {
        LayoutSizes s = ChildSizes(*child, axis);
        float childSize = Mathf::LerpUnclamped(s.min, s.preferred, minToPreferred) + s.flexible * flexibleMultiplier;
        if (control) SetChildAlongAxis(*child, axis, position, childSize);
        else SetChildAlongAxis(*child, axis, position + (childSize - SizeOf(*child, axis)) * alignment);
        position += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& v) {
    LayoutGroup::Fields(v);
    v.Field("spacing", spacing);
    v.Field("childControlWidth", childControlWidth);
    v.Field("childControlHeight", childControlHeight);
    v.Field("childForceExpandWidth", childForceExpandWidth);
    v.Field("childForceExpandHeight", childForceExpandHeight);
    v.Field("reverseArrangement", reverseArrangement);
}

} // namespace engine
