/*
 * Works out an element's look at one moment from its tracks, sway and fades, keeping no state, so
 * film times can be asked in any order.
 */
#include "engine/media/VideoElement.h"

#include "engine/core/Mathf.h"

#include <cmath>
#include <numbers>

namespace engine {

VideoElementState VideoElement::StateAt(float filmTime) const {
    VideoElementState state;
    if (filmTime < from || filmTime >= to) return state;
    const float t = filmTime - from;
    float alpha = opacity.At(t);
    if (fadeIn > 0) alpha *= Mathf::Clamp01(t / fadeIn);
    // From 2 to 10 with a fade-out of 2, time 9 gives half opacity.
    if (fadeOut > 0 && std::isfinite(to)) alpha *= Mathf::Clamp01((to - filmTime) / fadeOut);

    state.position = position.At(t);
    if (wavePeriod > 0) state.position += waveOffset * std::sin(2 * std::numbers::pi_v<float> * t / wavePeriod);
    state.size = size.At(t);
    state.rotation = rotation.At(t);
    state.scale = scale.At(t);
    state.color = color.At(t);
    state.color.a *= alpha;
    state.visible = state.color.a > 0 && state.scale > 0;
    return state;
}

} // namespace engine
