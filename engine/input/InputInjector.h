#pragma once

#include "engine/core/Vec2.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace engine {

// Synthetic input for tests and the automation driver. Single events go out with the next frame;
// gestures (tap, drag, pinch) play out over the following frames, one after another.
// Positions are screen pixels (origin bottom-left, y up).
class InputInjector {
public:
    void Push(InputEvent event);
    void MouseMove(Vec2 position);
    void MouseDown(Vec2 position, int button = 0);
    void MouseUp(Vec2 position, int button = 0);
    void Wheel(Vec2 position, Vec2 delta);
    void FingerDown(std::int64_t fingerId, Vec2 position);
    void FingerMove(std::int64_t fingerId, Vec2 position);
    void FingerUp(std::int64_t fingerId, Vec2 position);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void TypeText(const std::string& text);

    // A finger goes down, and up on the next frame.
    void Tap(Vec2 position);
    // A finger goes down at `from`, moves to `to` over `seconds` (unscaled) and lifts on the frame after.
    void Drag(Vec2 from, Vec2 to, float seconds);
    // Two fingers on a horizontal line through `center`, from `fromDistance` apart to `toDistance`.
    void Pinch(Vec2 center, float fromDistance, float toDistance, float seconds);
    // A key goes down, and up on the next frame.
    void KeyPress(KeyCode key);

    // True while events or gestures are still to come.
    bool IsBusy() const { return !m_pending.empty() || !m_gestures.empty(); }
    void Cancel();

    // Called by the input system once a frame with the frame's unscaled time.
    void Advance(float deltaSeconds, std::vector<InputEvent>& out);

    static constexpr std::int64_t FirstFingerId = 1000;

private:
    // A gesture emits the events of one frame per call and says when it is finished.
    using Gesture = std::function<bool(float deltaSeconds, std::vector<InputEvent>& out)>;

    std::vector<InputEvent> m_pending;
    std::deque<Gesture> m_gestures;
};

} // namespace engine
