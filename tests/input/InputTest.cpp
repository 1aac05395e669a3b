/*
 * Checks what game code reads from the static Input calls once events have gone in through
 * InputSystem, either as gestures and keys from its injector or as raw events put in its queue.
 * Events take effect when engine.Frame() runs, so a test queues first, runs a frame and then
 * reads. Down and up edges last one frame, while held state lasts until the release.
 */
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    InputTest() : input(engine.AddSystem<InputSystem>()) {}

    // Runs frames until the injector is idle; calls `each` after every frame.
    template <typename F>
    void RunGesture(F&& each) {
        // The check comes after the frame, so at least one frame runs and the frame on which the
        // injector falls idle is still passed to `each`.
        do {
            engine.Frame();
            each();
        } while (input.Injector().IsBusy());
    }

    // Must stay declared before `input`: members are built in this order, and the constructor
    // takes `input` from a finished engine.
    Engine engine{Engine::Options{true, 1.f / 60.f}};
    InputSystem& input;
};

TEST_F(InputTest, DragIsOneFingerWithPhasesAndDrivesTheMouse) {
    input.Injector().Drag({100, 100}, {400, 200}, 0.25f);
    std::vector<TouchPhase> phases;
    Vec2 travelled{};
    bool mouseDown = false, mouseUp = false;
    RunGesture([&] {
        // A failed ASSERT leaves only this lambda, so the gesture still runs to its end.
        ASSERT_LE(Input::TouchCount(), 1);
        if (Input::TouchCount() == 1) {
            Touch t = Input::GetTouch(0);
            // Only changes of phase are kept, so a long run of Moved frames gives one entry and
            // the list does not depend on the frame rate.
            if (phases.empty() || phases.back() != t.phase) phases.push_back(t.phase);
            travelled += t.deltaPosition;
            EXPECT_EQ(Input::MousePosition(), t.position);
        }
        mouseDown |= Input::GetMouseButtonDown(0);
        mouseUp |= Input::GetMouseButtonUp(0);
    });
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}));
    // The deltas of all frames must add up to the whole drag: 400 - 100 = 300 and 200 - 100 = 100.
    EXPECT_EQ(travelled, (Vec2{300, 100}));
    EXPECT_TRUE(mouseDown && mouseUp);
    engine.Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, PinchMovesTwoFingersApartOrTogether) {
    input.Injector().Pinch({500, 500}, 400, 200, 0.3f);
    float firstDistance = -1, lastDistance = -1;
    int maxFingers = 0;
    RunGesture([&] {
        maxFingers = std::max(maxFingers, Input::TouchCount());
        // A distance needs both fingers, so other frames are passed over. The -1 start value means
        // that none has been measured yet.
        if (Input::TouchCount() != 2) return;
        float d = Vec2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
        if (firstDistance < 0) firstDistance = d;
        lastDistance = d;
        EXPECT_NE(Input::GetTouch(0).fingerId, Input::GetTouch(1).fingerId);
    });
    EXPECT_EQ(maxFingers, 2);
    EXPECT_FLOAT_EQ(firstDistance, 400);
    EXPECT_FLOAT_EQ(lastDistance, 200);

    // With multi-touch off only the first finger is seen.
    Input::SetMultiTouchEnabled(false);
    input.Injector().Pinch({500, 500}, 100, 300, 0.1f);
    RunGesture([&] { EXPECT_LE(Input::TouchCount(), 1); });
}

TEST_F(InputTest, PressAndReleaseInOneFrameAreSeenOnTwoFrames) {
    // Otherwise finger 7 could drive button 0 as well, and the button checks below would not speak
    // of the mouse events alone.
    input.simulateMouseWithTouches = false;
    // The four events are spread over three frames: the first takes the mouse press, the second
    // the mouse release and the finger's touch, the third the finger's lift. A release never
    // shares a frame with its own press, and later events keep their place behind it.
    input.Enqueue(InputEvent::Mouse(InputEvent::Type::MouseDown, {10, 10}));
    input.Enqueue(InputEvent::Mouse(InputEvent::Type::MouseUp, {10, 10}));
    input.Enqueue(InputEvent::Finger(InputEvent::Type::FingerDown, 7, {50, 50}));
    input.Enqueue(InputEvent::Finger(InputEvent::Type::FingerUp, 7, {50, 50}));
    engine.Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::TouchCount(), 0);  // the finger waits behind the deferred release
    engine.Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    engine.Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, KeysAreDownUpAndHeldPerFrame) {
    input.Injector().KeyDown(KeyCode::Escape);
    engine.Frame();
    // Escape went in and Back is asked for: both codes stand for one key.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    engine.Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    input.Injector().KeyUp(KeyCode::Escape);
    input.Injector().TypeText("é");
    engine.Frame();
    EXPECT_TRUE(Input::BackKeyUp());
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::InputString(), "é");
    engine.Frame();
    EXPECT_FALSE(Input::BackKeyUp());
    EXPECT_EQ(Input::InputString(), "");
    EXPECT_EQ(KeyCodeFromName("Back"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("return"), KeyCode::Return);
    EXPECT_EQ(KeyCodeFromName("F11"), KeyCode::F11);
    EXPECT_EQ(KeyCodeFromName("NoSuchKey"), KeyCode::None);
}

} // namespace
