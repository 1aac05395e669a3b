#pragma once

#include "engine/render/Rect.h"
#include "engine/ui/LayoutSizes.h"

namespace engine {

class ContentSizeFitter;
class GameObject;
class LayoutGroup;
class RectTransform;

// The layout pass of one UI object, run by the UI tree as it places rectangles each frame: a
// content size fitter sizes the object, then its layout group places its children, horizontally
// first so that wrapped texts know their widths before heights are asked for. Children added,
// removed, shown or hidden are therefore laid out again on the next layout.
namespace LayoutUtility {

// What the object asks for along an axis: its texts' and groups' sizes, overridden by a LayoutElement.
LayoutSizes GetSizes(const GameObject& object, int axis);
// The size a rectangle has along an axis once its own size fitter has run: what a group that does
// not size its children places them by, so that a fitted child is placed by its new size at once.
float FittedSize(const RectTransform& rect, int axis);
// Whether a layout group places this child (active, with a rectangle, not ignoring layout).
bool TakesPart(const GameObject& child);
// Places `rect` in `parentRect` and runs its object's size fitter and layout group (either may be
// null; a disabled one is skipped).
void LayOut(RectTransform& rect, const Rect& parentRect, ContentSizeFitter* fitter, LayoutGroup* group);

} // namespace LayoutUtility

} // namespace engine
