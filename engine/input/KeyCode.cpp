/*
 * Converts between key names and key codes through SDL's name table, after trying a few short
 * names of its own, in any letter case.
 */
#include "engine/input/KeyCode.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <cctype>

namespace engine {

// F2 to F12 count up from F1, so checking F11 also catches a slip earlier in the run.
static_assert(static_cast<int>(KeyCode::F11) == SDLK_F11);
static_assert(static_cast<int>(KeyCode::Left) == SDLK_LEFT);
static_assert(static_cast<int>(KeyCode::KeypadEnter) == SDLK_KP_ENTER);
static_assert(static_cast<int>(KeyCode::LeftAlt) == SDLK_LALT);

KeyCode KeyCodeFromName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "back") return KeyCode::Back;
    if (lower == "enter") return KeyCode::Return;
    if (lower == "esc") return KeyCode::Escape;
    // The copy supplies the terminating null that a string_view need not have.
    SDL_Keycode code = SDL_GetKeyFromName(std::string(name).c_str());
    return static_cast<KeyCode>(code == SDLK_UNKNOWN ? 0 : code);
}

std::string KeyName(KeyCode key) { return SDL_GetKeyName(static_cast<SDL_Keycode>(key)); }

} // namespace engine
