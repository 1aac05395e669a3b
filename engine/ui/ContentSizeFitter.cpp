/*
 * Sets one axis of the given rectangle to the least or preferred size that LayoutUtility reports
 * for the fitter's own object.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::FitAxis(RectTransform& rect, int axis) const {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    // Returns before measuring, so an axis that is not fitted keeps its size.
    if (mode == FitMode::Unconstrained) return;
    LayoutSizes sizes = LayoutUtility::GetSizes(*GetGameObject(), axis);
    rect.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                   mode == FitMode::MinSize ? sizes.min : sizes.preferred);
}

void ContentSizeFitter::Fields(FieldVisitor& v) {
    v.Field("horizontalFit", horizontalFit);
    v.Field("verticalFit", verticalFit);
}

} // namespace engine
