#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Keys by their SDL key codes (ASCII for printable keys), so that translating device events costs nothing.
enum class KeyCode : std::int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    F1 = 0x4000003A, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Home = 0x4000004A,
    End = 0x4000004D,
    Right = 0x4000004F,
    Left = 0x40000050,
    Down = 0x40000051,
    Up = 0x40000052,
    KeypadEnter = 0x40000058,
    LeftShift = 0x400000E1,
    LeftAlt = 0x400000E2,
    RightAlt = 0x400000E6,
    // The device's back key is Escape.
    Back = Escape,
};

// "Escape", "Return", "a", "F11", "Left"...; "Back" and "Enter" are accepted too. None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
std::string KeyName(KeyCode key);

} // namespace engine
