#pragma once

#include "engine/core/Vec2.h"
#include "engine/input/InputEvent.h"

#include <SDL_events.h>

namespace engine {

// Turns SDL's window events into input events in screen pixels (origin bottom-left, y up).
// Mouse events that SDL makes up from touches are dropped: the input system simulates the mouse itself.
class SdlInputTranslator {
public:
    // `windowPoints` is the window size in SDL's coordinates; `outputPixels` the drawable size.
    static bool Translate(const SDL_Event& event, Vec2 windowPoints, Vec2 outputPixels, InputEvent& out);
};

} // namespace engine
