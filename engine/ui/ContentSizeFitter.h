#pragma once

#include "engine/core/Behaviour.h"

#include <nlohmann/json.hpp>

namespace engine {

class RectTransform;

// Sizes its rectangle to what its content asks for (its layout group's or its text's least or
// preferred size) along each axis it fits; the anchors and pivot say where it grows.
class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Applies the fit along one axis (0 horizontal, 1 vertical).
    void FitAxis(RectTransform& rect, int axis) const;
    void Fields(FieldVisitor& v) override;
};

NLOHMANN_JSON_SERIALIZE_ENUM(ContentSizeFitter::FitMode, {{ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
                                                          {ContentSizeFitter::FitMode::MinSize, "MinSize"},
                                                          {ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"}})

} // namespace engine
