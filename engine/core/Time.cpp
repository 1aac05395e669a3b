/*
 * Puts every clock value back to its starting default, the settable step, scale and frame cap
 * included.
 */
#include "engine/core/Time.h"

namespace engine {

void Time::Reset() {
    s_deltaTime = 0;
    s_unscaledDeltaTime = 0;
    s_fixedDeltaTime = 0.02f;
    s_timeScale = 1;
    s_maximumDeltaTime = 1.f / 3.f;
    s_time = 0;
    s_fixedTime = 0;
    s_unscaledTime = 0;
    s_realtime = 0;
    s_frameCount = 0;
    s_fixedStepCount = 0;
    s_inFixedStep = false;
}

} // namespace engine
