/*
 * Turns scripted calls into the same InputEvent values that real devices produce. Single events
 * collect in one list, while gestures wait in a queue of functions that keep their own progress
 * between frames. Advance empties the list and then runs one step of the front gesture, so a
 * gesture's speed follows the frame times passed in.
 */
#include "engine/input/InputInjector.h"

#include <algorithm>
#include <memory>

namespace engine {

using Type = InputEvent::Type;

void InputInjector::Push(InputEvent event) { m_pending.push_back(std::move(event)); }
void InputInjector::MouseMove(Vec2 p) { Push(InputEvent::Mouse(Type::MouseMove, p)); }
void InputInjector::MouseDown(Vec2 p, int button) { Push(InputEvent::Mouse(Type::MouseDown, p, button)); }
void InputInjector::MouseUp(Vec2 p, int button) { Push(InputEvent::Mouse(Type::MouseUp, p, button)); }
void InputInjector::Wheel(Vec2 p, Vec2 delta) {
    InputEvent e = InputEvent::Mouse(Type::MouseWheel, p);
    e.wheel = delta;
    Push(e);
}
void InputInjector::FingerDown(std::int64_t id, Vec2 p) { Push(InputEvent::Finger(Type::FingerDown, id, p)); }
void InputInjector::FingerMove(std::int64_t id, Vec2 p) { Push(InputEvent::Finger(Type::FingerMove, id, p)); }
void InputInjector::FingerUp(std::int64_t id, Vec2 p) { Push(InputEvent::Finger(Type::FingerUp, id, p)); }
void InputInjector::KeyDown(KeyCode key) { Push(InputEvent::Key(Type::KeyDown, key)); }
void InputInjector::KeyUp(KeyCode key) { Push(InputEvent::Key(Type::KeyUp, key)); }
void InputInjector::TypeText(const std::string& text) {
    InputEvent e;
    e.type = Type::Text;
    e.text = text;
    Push(e);
}

// With zero seconds, Drag's second step already counts as finished, so the finger goes down, then
// up, with no move between.
void InputInjector::Tap(Vec2 position) { Drag(position, position, 0); }

void InputInjector::Drag(Vec2 from, Vec2 to, float seconds) {
    // Minus one marks a gesture that has not started. The value sits behind a shared pointer
    // because the lambda is not mutable and could not change a plain captured float.
    auto elapsed = std::make_shared<float>(-1.f);
    m_gestures.push_back([=](float dt, std::vector<InputEvent>& out) {
        if (*elapsed < 0) {
            *elapsed = 0;
            out.push_back(InputEvent::Finger(Type::FingerDown, FirstFingerId, from));
            return false;
        }
        // Tested before the time is added, so the lift falls on the frame after the last move.
        // With 0.5 seconds and frames of 0.25, the frames give down, move at t 0.5, move at t 1,
        // up.
        if (*elapsed >= seconds) {
            out.push_back(InputEvent::Finger(Type::FingerUp, FirstFingerId, to));
            return true;
        }
        *elapsed += dt;
        // The clamp makes a long last frame land on the end point instead of passing it.
        float t = seconds > 0 ? std::min(1.f, *elapsed / seconds) : 1.f;
        out.push_back(InputEvent::Finger(Type::FingerMove, FirstFingerId, Vec2::Lerp(from, to, t)));
        return false;
    });
}

void InputInjector::Pinch(Vec2 center, float fromDistance, float toDistance, float seconds) {
    auto elapsed = std::make_shared<float>(-1.f);
    auto fingers = [center](float distance, Type type, std::vector<InputEvent>& out) {
        // Each finger sits half the distance from the centre: 200 apart around x 500 gives 400 and
        // 600.
        Vec2 half{distance * 0.5f, 0};
        out.push_back(InputEvent::Finger(type, FirstFingerId, center - half));
        out.push_back(InputEvent::Finger(type, FirstFingerId + 1, center + half));
    };
    m_gestures.push_back([=](float dt, std::vector<InputEvent>& out) {
        if (*elapsed < 0) {
            *elapsed = 0;
            fingers(fromDistance, Type::FingerDown, out);
            return false;
        }
        if (*elapsed >= seconds) {
            fingers(toDistance, Type::FingerUp, out);
            return true;
        }
        *elapsed += dt;
        float t = seconds > 0 ? std::min(1.f, *elapsed / seconds) : 1.f;
        fingers(fromDistance + (toDistance - fromDistance) * t, Type::FingerMove, out);
        return false;
    });
}

void InputInjector::KeyPress(KeyCode key) {
    bool down = false;
    // Mutable, so the flag survives between calls: the first call sends the press, the second the
    // release and reports the end.
    m_gestures.push_back([=](float, std::vector<InputEvent>& out) mutable {
        out.push_back(InputEvent::Key(down ? Type::KeyUp : Type::KeyDown, key));
        bool finished = down;
        down = true;
        return finished;
    });
}

void InputInjector::Cancel() {
    m_pending.clear();
    m_gestures.clear();
}

void InputInjector::Advance(float deltaSeconds, std::vector<InputEvent>& out) {
    for (auto& e : m_pending) out.push_back(std::move(e));
    m_pending.clear();
    // Only the front gesture runs, and the next one starts a frame after it ends, so gestures
    // sharing a finger id never overlap.
    if (!m_gestures.empty() && m_gestures.front()(deltaSeconds, out)) m_gestures.pop_front();
}

} // namespace engine
