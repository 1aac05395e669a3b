/*
 * Holds the arithmetic that layout groups share when they place children along one axis. The
 * children that take part are collected in order, padding and alignment decide where their content
 * starts, and each child then gets top-left anchors, a size and a position.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> children;
    for (const auto& child : GetGameObject()->Children())
        if (LayoutUtility::TakesPart(*child)) children.push_back(child->GetComponent<RectTransform>());
    return children;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int index = static_cast<int>(childAlignment);
    // The enum is read as three rows of three: index 5 gives step 2 across, so 1.0, and step 1
    // down, so 0.5.
    int step = axis == 0 ? index % 3 : index / 3;
    return step * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpace, float availableSpace) const {
    // With 100 available, 60 required and padding of 10 on both sides the surplus is 20, so
    // centred content starts at 10 + 10 = 20.
    float surplus = availableSpace - (requiredSpace + padding.Along(axis));
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

float LayoutGroup::SizeOf(const RectTransform& child, int axis) { return LayoutUtility::FittedSize(child, axis); }

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    if (size < 0) size = SizeOf(child, axis);
    child.anchorMin = {0, 1};
    child.anchorMax = {0, 1};
    Vec2 anchored = child.anchoredPosition;
    // The rectangle takes the new size at once, so that a wrapped text below knows its width before
    // heights are asked for; the size delta is then the size, the anchors being one point.
    if (axis == 0) {
        child.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size);
        child.sizeDelta.x = size;
        anchored.x = position + size * child.pivot.x;
    } else {
        child.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size);
        child.sizeDelta.y = size;
        // Positions count downwards while local y points up, hence the minus: position 10, size 40
        // and pivot 0.5 give -30.
        anchored.y = -position - size * (1 - child.pivot.y);
    }
    child.SetAnchoredPosition(anchored);
}

void LayoutGroup::Fields(FieldVisitor& v) {
    v.Field("padding", padding);
    v.Field("childAlignment", childAlignment);
}

} // namespace engine
