/*
 * Builds one frame's input state from queued device events and injected ones. OnFrameBegin resets
 * what lasts a single frame, applies the events in order until one has to wait, and lets the first
 * finger drive the mouse last, when the touches are settled. Presses and releases of the same
 * button, finger or key are kept in separate frames, so code that polls once a frame sees both.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
InputSystem* g_current = nullptr;
}

// The system built last becomes the current one.
InputSystem::InputSystem() { g_current = this; }
InputSystem::~InputSystem() {
    // Destroying an older system must not unset a newer one that has taken its place.
    if (g_current == this) g_current = nullptr;
}
InputSystem* InputSystem::Current() { return g_current; }

void InputSystem::OnFrameBegin() {
    BeginFrameState();
    std::vector<InputEvent> events;
    // Events held back last frame are older than the queue, so they go first; the swap also
    // empties the list for this frame's leftovers.
    events.swap(m_deferred);
    for (auto& e : m_queue) events.push_back(std::move(e));
    m_queue.clear();
    m_injector.Advance(Time::UnscaledDeltaTime(), events);

    // Once one event waits for the next frame, every later one waits too, so the order holds.
    std::size_t i = 0;
    for (; i < events.size(); ++i) {
        if (!Apply(events[i])) break;
    }
    for (; i < events.size(); ++i) m_deferred.push_back(std::move(events[i]));
    if (simulateMouseWithTouches) SimulateMouse();
}

// Held buttons and held keys are kept here; only the down and up marks, wheel and text start
// afresh.
void InputSystem::BeginFrameState() {
    m_mouseDown = {};
    m_mouseUp = {};
    m_wheel = {};
    m_keysDown.clear();
    m_keysUp.clear();
    m_text.clear();
    // An ended touch stays listed for the frame in which it ended, so its removal waits until now.
    std::erase_if(m_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

Touch* InputSystem::FindTouch(std::int64_t fingerId) {
    for (Touch& t : m_touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool InputSystem::Apply(const InputEvent& e) {
    using Type = InputEvent::Type;
    switch (e.type) {
    case Type::MouseMove:
        m_mousePosition = e.position;
        m_mouseFromTouch = false;
        return true;
    case Type::MouseDown:
        // Returning true uses up an unknown button; false would hold back the events behind it.
        if (!Valid(e.button)) return true;
        if (m_mouseUp[e.button]) return false;
        m_mousePosition = e.position;
        m_mouseDown[e.button] = true;
        m_mouseHeld[e.button] = true;
        m_mouseFromTouch = false;
        return true;
    case Type::MouseUp:
        if (!Valid(e.button)) return true;
        // For a down and up queued together, the down shows this frame and the up is applied on
        // the next.
        if (m_mouseDown[e.button]) return false;
        m_mousePosition = e.position;
        // A release without a held press raises no up mark.
        if (m_mouseHeld[e.button]) m_mouseUp[e.button] = true;
        m_mouseHeld[e.button] = false;
        return true;
    case Type::MouseWheel:
        m_wheel += e.wheel;
        return true;
    case Type::FingerDown: {
        if (Touch* existing = FindTouch(e.fingerId)) {
            // The same finger id is back before its ended touch was removed; waiting a frame lets
            // the new touch start clean.
            if (existing->phase == TouchPhase::Ended) return false;
            return true;  // already down
        }
        // The extra finger is never listed, so its later moves and lifts find no touch and are
        // ignored.
        if (!multiTouchEnabled && !m_touches.empty()) return true;
        Touch t;
        t.fingerId = e.fingerId;
        t.position = t.startPosition = e.position;
        t.phase = TouchPhase::Began;
        m_touches.push_back(t);
        return true;
    }
    case Type::FingerMove: {
        Touch* t = FindTouch(e.fingerId);
        if (!t) return true;
        if (t->phase == TouchPhase::Ended) return false;
        // Moves add up within a frame: from 10 to 14 and then 20 gives a delta of 10.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        // A new touch keeps Began even when it moves at once, or its start would go unseen.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        return true;
    }
    case Type::FingerUp: {
        Touch* t = FindTouch(e.fingerId);
        if (!t) return true;
        if (t->phase == TouchPhase::Began) return false;
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = TouchPhase::Ended;
        return true;
    }
    case Type::KeyDown: {
        int key = static_cast<int>(e.key);
        if (m_keysUp.count(key)) return false;
        // A second down for a held key raises no new down mark.
        if (!m_keysHeld.count(key)) m_keysDown.insert(key);
        m_keysHeld.insert(key);
        return true;
    }
    case Type::KeyUp: {
        int key = static_cast<int>(e.key);
        if (m_keysDown.count(key)) return false;
        if (m_keysHeld.erase(key)) m_keysUp.insert(key);
        return true;
    }
    case Type::Text:
        m_text += e.text;
        return true;
    }
    return true;
}

void InputSystem::SimulateMouse() {
    // While a primary finger exists the mouse follows it alone. Its lift releases button 0, and
    // since a touch cannot begin and end in one frame, the button's down and up marks stay apart
    // too.
    if (m_hasPrimaryFinger) {
        Touch* t = FindTouch(m_primaryFinger);
        if (!t) {
            m_hasPrimaryFinger = false;
            return;
        }
        m_mousePosition = t->position;
        m_mouseFromTouch = true;
        if (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) {
            m_mouseHeld[0] = false;
            m_mouseUp[0] = true;
            m_hasPrimaryFinger = false;
        }
        return;
    }
    for (const Touch& t : m_touches) {
        // Only a touch that begins now can become primary, so when the first finger lifts, one
        // already resting elsewhere does not pull the mouse over.
        if (t.phase != TouchPhase::Began) continue;
        m_primaryFinger = t.fingerId;
        m_hasPrimaryFinger = true;
        m_mousePosition = t.position;
        m_mouseDown[0] = true;
        m_mouseHeld[0] = true;
        m_mouseFromTouch = true;
        return;
    }
}

} // namespace engine
