/*
 * Forwards static input queries to whichever input system is current at the moment of the call, so
 * callers hold no pointer to it. The system is looked up again on each call and tested for null,
 * which lets game code ask before one exists or after it is gone.
 */
#include "engine/input/Input.h"

namespace engine {

namespace {
// These back the functions that return references: a temporary made on the spot would dangle once
// the call returned.
const std::vector<Touch> kNoTouches;
const std::string kNoText;
}

Vec2 Input::MousePosition() { auto* s = InputSystem::Current(); return s ? s->MousePosition() : Vec2{}; }
Vec2 Input::MouseScrollDelta() { auto* s = InputSystem::Current(); return s ? s->MouseScrollDelta() : Vec2{}; }
bool Input::GetMouseButton(int b) { auto* s = InputSystem::Current(); return s && s->MouseButton(b); }
bool Input::GetMouseButtonDown(int b) { auto* s = InputSystem::Current(); return s && s->MouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { auto* s = InputSystem::Current(); return s && s->MouseButtonUp(b); }

int Input::TouchCount() { return static_cast<int>(Touches().size()); }
// A bad index gives a default Touch, whose phase is Began, so check TouchCount first.
Touch Input::GetTouch(int index) {
    const auto& touches = Touches();
    return index >= 0 && index < static_cast<int>(touches.size()) ? touches[index] : Touch{};
}
const std::vector<Touch>& Input::Touches() { auto* s = InputSystem::Current(); return s ? s->Touches() : kNoTouches; }
// Without a system this answers true, the same as the system's own default.
bool Input::MultiTouchEnabled() { auto* s = InputSystem::Current(); return !s || s->multiTouchEnabled; }
// Without a system the setting is dropped, not kept for later.
void Input::SetMultiTouchEnabled(bool enabled) {
    if (auto* s = InputSystem::Current()) s->multiTouchEnabled = enabled;
}

bool Input::GetKey(KeyCode k) { auto* s = InputSystem::Current(); return s && s->Key(k); }
bool Input::GetKeyDown(KeyCode k) { auto* s = InputSystem::Current(); return s && s->KeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { auto* s = InputSystem::Current(); return s && s->KeyUp(k); }
bool Input::AnyKeyDown() { auto* s = InputSystem::Current(); return s && s->AnyKeyDown(); }
const std::string& Input::InputString() { auto* s = InputSystem::Current(); return s ? s->InputString() : kNoText; }

} // namespace engine
