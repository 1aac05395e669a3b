#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputInjector.h"
#include "engine/input/Touch.h"

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

// The frame's input state: device events queued since the last frame are applied at frame begin,
// so every query within a frame sees the same answer. Read it through `Input`.
class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;
    static InputSystem* Current();

    // Device events; applied at the start of the next frame.
    void Enqueue(InputEvent event) { m_queue.push_back(std::move(event)); }
    InputInjector& Injector() { return m_injector; }

    void OnFrameBegin() override;

    // State of the current frame.
    Vec2 MousePosition() const { return m_mousePosition; }
    Vec2 MouseScrollDelta() const { return m_wheel; }
    bool MouseButton(int button) const { return Valid(button) && m_mouseHeld[button]; }
    bool MouseButtonDown(int button) const { return Valid(button) && m_mouseDown[button]; }
    bool MouseButtonUp(int button) const { return Valid(button) && m_mouseUp[button]; }
    // True while the mouse state comes from touches (until the real mouse moves).
    bool MouseDrivenByTouch() const { return m_mouseFromTouch; }
    const std::vector<Touch>& Touches() const { return m_touches; }
    bool Key(KeyCode key) const { return m_keysHeld.count(static_cast<int>(key)) > 0; }
    bool KeyDown(KeyCode key) const { return m_keysDown.count(static_cast<int>(key)) > 0; }
    bool KeyUp(KeyCode key) const { return m_keysUp.count(static_cast<int>(key)) > 0; }
    bool AnyKeyDown() const { return !m_keysDown.empty() || m_mouseDown[0] || m_mouseDown[1] || m_mouseDown[2]; }
    const std::string& InputString() const { return m_text; }

    bool multiTouchEnabled = true;
    // The first touch also drives mouse button 0, so code that reads the mouse works on touch screens.
    bool simulateMouseWithTouches = true;
    // Asked by text fields; the window backend opens or closes the text input (on-screen keyboard).
    bool textInputWanted = false;

private:
    static bool Valid(int button) { return button >= 0 && button < 3; }
    void BeginFrameState();
    // False when the event must wait for the next frame (a release in the frame of its press).
    bool Apply(const InputEvent& event);
    Touch* FindTouch(std::int64_t fingerId);
    void SimulateMouse();

    std::vector<InputEvent> m_queue;
    std::vector<InputEvent> m_deferred;
    InputInjector m_injector;

    Vec2 m_mousePosition{};
    Vec2 m_wheel{};
    std::array<bool, 3> m_mouseHeld{}, m_mouseDown{}, m_mouseUp{};
    bool m_mouseFromTouch = false;
    std::int64_t m_primaryFinger = -1;
    bool m_hasPrimaryFinger = false;
    std::vector<Touch> m_touches;
    std::unordered_set<int> m_keysHeld, m_keysDown, m_keysUp;
    std::string m_text;
};

} // namespace engine
