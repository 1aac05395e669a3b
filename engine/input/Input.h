#pragma once

#include "engine/input/InputSystem.h"

#include <string>
#include <vector>

namespace engine {

// Per-frame input queries (the engine's input system; safe defaults when there is none).
// Positions are screen pixels with the origin at the bottom-left corner and y up.
class Input {
public:
    static Vec2 MousePosition();
    static Vec2 MouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static int TouchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKeyDown();
    // Text typed during this frame (UTF-8).
    static const std::string& InputString();

    // The device back key (Escape on desktop).
    static bool BackKeyDown() { return GetKeyDown(KeyCode::Back); }
    static bool BackKeyUp() { return GetKeyUp(KeyCode::Back); }
};

} // namespace engine
