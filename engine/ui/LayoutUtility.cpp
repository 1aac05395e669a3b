/*
 * Works out how much room a UI object asks for, runs its layout one axis at a time, and converts
 * padding to and from JSON. GetSizes gathers the wishes of the enabled components, FittedSize
 * picks from them the size that a fitter's mode calls for, and LayOut places the rectangle before
 * its fitter and group run. No sizes are cached here, so each call goes by the components as they
 * stand.
 */
#include "engine/ui/LayoutUtility.h"

#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void to_json(nlohmann::json& j, const RectOffset& o) { j = {o.left, o.right, o.top, o.bottom}; }

// An object may leave sides out, which then become 0; an array needs all four entries, since `at`
// throws on a missing one.
void from_json(const nlohmann::json& j, RectOffset& o) {
    if (j.is_object()) {
        o.left = j.value("left", 0.f);
        o.right = j.value("right", 0.f);
        o.top = j.value("top", 0.f);
        o.bottom = j.value("bottom", 0.f);
        return;
    }
    o.left = j.at(0).get<float>();
    o.right = j.at(1).get<float>();
    o.top = j.at(2).get<float>();
    o.bottom = j.at(3).get<float>();
}

namespace LayoutUtility {

LayoutSizes GetSizes(const GameObject& object, int axis) {
    LayoutSizes sizes;
    const LayoutElement* overrides = nullptr;
    for (const auto& component : object.Components()) {
        auto* behaviour = ComponentCast<const Behaviour>(component.get());
        if (!behaviour || !behaviour->IsActiveAndEnabled()) continue;
        if (auto* element = ComponentCast<const LayoutElement>(behaviour)) {
            // Applied only after the loop, so the override wins wherever it sits among the
            // components; of several enabled ones the last counts.
            overrides = element;
        } else if (auto* source = ComponentCast<const ILayoutElement>(behaviour)) {
            LayoutSizes s = source->GetLayoutSizes(axis);
            // Each figure takes the largest answer by itself: minimum 20 and preferred 80 from one
            // source, 50 and 60 from another, give 50 and 80.
            sizes.min = std::max(sizes.min, s.min);
            sizes.preferred = std::max(sizes.preferred, s.preferred);
            sizes.flexible = std::max(sizes.flexible, s.flexible);
        }
    }
    if (overrides) {
        float min = axis == 0 ? overrides->minWidth : overrides->minHeight;
        float preferred = axis == 0 ? overrides->preferredWidth : overrides->preferredHeight;
        float flexible = axis == 0 ? overrides->flexibleWidth : overrides->flexibleHeight;
        if (min >= 0) sizes.min = min;
        if (preferred >= 0) sizes.preferred = preferred;
        if (flexible >= 0) sizes.flexible = flexible;
    }
    // Done after the overrides, so that an overridden preferred size is raised too: minimum 120
    // with preferred 80 gives 120.
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

float FittedSize(const RectTransform& rect, int axis) {
    const ContentSizeFitter* fitter = rect.GetComponent<ContentSizeFitter>();
    const auto mode = fitter && fitter->IsActiveAndEnabled() ? (axis == 0 ? fitter->horizontalFit : fitter->verticalFit)
                                                             : ContentSizeFitter::FitMode::Unconstrained;
    if (mode == ContentSizeFitter::FitMode::Unconstrained) {
        Vec2 size = rect.Size();
        return axis == 0 ? size.x : size.y;
    }
    LayoutSizes sizes = GetSizes(*rect.GetGameObject(), axis);
    return mode == ContentSizeFitter::FitMode::MinSize ? sizes.min : sizes.preferred;
}

bool TakesPart(const GameObject& child) {
    if (!child.ActiveInHierarchy() || !child.GetComponent<RectTransform>()) return false;
    auto* element = child.GetComponent<LayoutElement>();
    return !(element && element->IsActiveAndEnabled() && element->ignoreLayout);
}

void LayOut(RectTransform& rect, const Rect& parentRect, ContentSizeFitter* fitter, LayoutGroup* group) {
    rect.ApplyLayout(parentRect);
    if (fitter && !fitter->IsActiveAndEnabled()) fitter = nullptr;
    if (group && !group->IsActiveAndEnabled()) group = nullptr;
    if (!fitter && !group) return;
    for (int axis = 0; axis < 2; ++axis) {
        if (fitter) fitter->FitAxis(rect, axis);
        if (group) group->SetChildrenAlongAxis(rect, axis);
    }
}

} // namespace LayoutUtility

} // namespace engine
