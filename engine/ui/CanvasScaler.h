#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"

#include <nlohmann/json.hpp>

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
NLOHMANN_JSON_SERIALIZE_ENUM(CanvasScaleMode, {{CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                                               {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}})

// Scales its canvas so that a layout made for the reference resolution fits any screen.
// `matchWidthOrHeight` blends (in log space) between fitting the width (0) and the height (1).
class CanvasScaler : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 1;
    float scaleFactor = 1;  // for ConstantPixelSize

    float ScaleFor(Vec2 screenSize) const;
    void Fields(FieldVisitor& v) override;
};

} // namespace engine
