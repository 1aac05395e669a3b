/*
 * Maps one SDL event to at most one InputEvent, converting positions to output pixels with y up. A
 * false return means the event is of no use here, and `out` is then left untouched. Nothing is
 * kept between calls, so the window and output sizes must be current ones.
 */
#include "engine/input/SdlInputTranslator.h"

namespace engine {

namespace {
// Other buttons give -1, and the caller drops their events.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}
} // namespace

bool SdlInputTranslator::Translate(const SDL_Event& event, Vec2 windowPoints, Vec2 outputPixels, InputEvent& out) {
    using Type = InputEvent::Type;
    // On a dense display, 800 points over 1600 pixels gives a factor of 2. A window of zero size
    // falls back to 1 instead of dividing by zero.
    float sx = windowPoints.x > 0 ? outputPixels.x / windowPoints.x : 1.f;
    float sy = windowPoints.y > 0 ? outputPixels.y / windowPoints.y : 1.f;
    // SDL measures y downwards from the top, hence the subtraction: with 1200 pixels and a factor
    // of 2, y 150 becomes 900.
    auto fromWindow = [&](float x, float y) { return Vec2{x * sx, outputPixels.y - y * sy}; };
    // SDL reports fingers as fractions of the window, so no point scale applies: y 0.25 of 1200
    // pixels also becomes 900.
    auto fromNormalized = [&](float x, float y) { return Vec2{x * outputPixels.x, (1.f - y) * outputPixels.y}; };

    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
        out = InputEvent::Mouse(Type::MouseMove, fromWindow(event.motion.x, event.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) return false;
        int button = ButtonIndex(event.button.button);
        if (button < 0) return false;
        out = InputEvent::Mouse(event.type == SDL_MOUSEBUTTONDOWN ? Type::MouseDown : Type::MouseUp,
                                fromWindow(event.button.x, event.button.y), button);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) return false;
        int mx = 0, my = 0;
        // The position comes from SDL's current mouse state, in window points, so it goes through
        // the same conversion as a motion event.
        SDL_GetMouseState(&mx, &my);
        out = InputEvent::Mouse(Type::MouseWheel, fromWindow(static_cast<float>(mx), static_cast<float>(my)));
        out.wheel = {event.wheel.preciseX, event.wheel.preciseY};
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Type type = event.type == SDL_FINGERDOWN ? Type::FingerDown
                    : event.type == SDL_FINGERUP ? Type::FingerUp
                                                 : Type::FingerMove;
        out = InputEvent::Finger(type, static_cast<std::int64_t>(event.tfinger.fingerId),
                                 fromNormalized(event.tfinger.x, event.tfinger.y));
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is dropped, so holding a key gives one down event; repeated characters still
        // arrive as text.
        if (event.key.repeat) return false;
        out = InputEvent::Key(event.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp,
                              static_cast<KeyCode>(event.key.keysym.sym));
        return true;
    case SDL_TEXTINPUT:
        out = InputEvent{};
        out.type = Type::Text;
        out.text = event.text.text;
        return true;
    default:
        return false;
    }
}

} // namespace engine
