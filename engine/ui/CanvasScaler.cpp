/*
 * Works out how many screen pixels one canvas unit covers.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"

#include <cmath>

namespace engine {

float CanvasScaler::ScaleFor(Vec2 screen) const {
    // A reference size of zero or less cannot be divided by, so the fixed factor is used.
    if (scaleMode == CanvasScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return scaleFactor;
    // Logs make opposite ratios cancel: at double width and half height they are 1 and -1, and a
    // match of 0.5 gives a scale of 1.
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight)));
}

void CanvasScaler::Fields(FieldVisitor& v) {
    v.Field("scaleMode", scaleMode);
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("scaleFactor", scaleFactor);
}

} // namespace engine
