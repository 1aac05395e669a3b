#pragma once

#include "engine/core/Vec2.h"
#include "engine/input/KeyCode.h"

#include <cstdint>
#include <string>

namespace engine {

// One device event in screen pixels (origin bottom-left, y up). The window backend and the
// injector both produce these; the input system applies them at the start of a frame.
struct InputEvent {
    enum class Type { MouseMove, MouseDown, MouseUp, MouseWheel, FingerDown, FingerMove, FingerUp, KeyDown, KeyUp, Text };

    Type type = Type::MouseMove;
    Vec2 position{};
    int button = 0;              // 0 left, 1 right, 2 middle
    std::int64_t fingerId = 0;
    KeyCode key = KeyCode::None;
    Vec2 wheel{};
    std::string text;

    static InputEvent Mouse(Type type, Vec2 position, int button = 0) {
        InputEvent e;
        e.type = type;
        e.position = position;
        e.button = button;
        return e;
    }
    static InputEvent Finger(Type type, std::int64_t fingerId, Vec2 position) {
        InputEvent e;
        e.type = type;
        e.fingerId = fingerId;
        e.position = position;
        return e;
    }
    static InputEvent Key(Type type, KeyCode key) {
        InputEvent e;
        e.type = type;
        e.key = key;
        return e;
    }
};

} // namespace engine
