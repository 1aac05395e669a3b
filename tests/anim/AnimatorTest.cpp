#include "tests/anim/AnimTestScene.h"

#include "engine/anim/Animator.h"

using namespace engine;

namespace {

class AnimatorTest : public animtest::AnimTestScene {
protected:
    AnimatorTest() {
        Clip("Gift/Idle", R"({"wrap": "Loop", "tracks": [{"property": "Transform.localRotation", "keys": [[0, -5], [0.5, 5], [1, -5]]}]})");
        Clip("Gift/Open", R"({"tracks": [{"property": "Transform.localScale.x", "keys": [[0, 1], [0.5, 2]]}]})");
        Clip("Gift/Opened", R"({"wrap": "Loop", "tracks": [{"property": "Transform.localPosition.x", "keys": [[0, 5], [1, 5]]}]})");
        Clip("Box/Bob", R"({"wrap": "PingPong", "tracks": [{"property": "Transform.localPosition.y", "keys": [[0, 0], [1, 1]]}]})");
        Clip("Box/Burst", R"({"tracks": [{"property": "Transform.localScale.y", "keys": [[0, 1], [0.2, 3]]}]})");
        gift = Controller("Gift", R"({
          "parameters": {"Open": "Trigger", "Hidden": "Bool"},
          "states": [{"name": "Idle", "clip": "Gift/Idle"}, {"name": "Open", "clip": "Gift/Open"},
                     {"name": "Opened", "clip": "Gift/Opened"}, {"name": "Gone"}],
          "transitions": [
            {"from": "Idle", "to": "Open", "trigger": "Open"},
            {"from": "Open", "to": "Opened", "end": true},
            {"from": "Any", "to": "Gone", "bool": {"Hidden": true}}
          ]})");
        box = Controller("TreasureBox", R"({
          "parameters": {"Collect": "Trigger"},
          "states": [{"name": "Closed", "clip": "Box/Bob"}, {"name": "Burst", "clip": "Box/Burst"}],
          "transitions": [{"from": "Closed", "to": "Burst", "trigger": "Collect"}, {"from": "Burst", "to": "Closed", "end": true}]})");
        object = Make("Gem");
        animator = object->AddComponent<Animator>();
        animator->SetController(gift);
    }

    Transform* T() { return object->GetTransform(); }

    std::shared_ptr<const AnimatorController> gift, box;
    GameObject* object = nullptr;
    Animator* animator = nullptr;
};

// A trigger starts the opening, its clip's end moves on to the next state, a bool leaves from any
// state; state and normalised time are readable all the while.
TEST_F(AnimatorTest, FollowsATriggerAndAClipEndedTransition) {
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_NEAR(T()->LocalRotation(), -5, 1e-3);  // the first pose shows at once
    Run(0.5);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 0.02f);
    EXPECT_NEAR(T()->LocalRotation(), 5, 0.2f);

    animator->SetTrigger("Open");
    Run(1.0 / 60);
    EXPECT_EQ(animator->CurrentStateName(), "Open");
    Run(0.25);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 0.05f);
    EXPECT_NEAR(T()->LocalScale().x, 1.5f, 0.05f);
    Run(0.3);
    EXPECT_TRUE(animator->IsInState("Opened"));
    EXPECT_NEAR(T()->LocalScale().x, 2, 1e-3);  // the opening's last pose stays
    EXPECT_NEAR(T()->LocalPosition().x, 5, 1e-3);
    EXPECT_LT(animator->NormalizedTime(), 0.1f);  // time past the end went on in the new state

    Run(1);
    EXPECT_TRUE(animator->IsInState("Opened"));  // the trigger was used up
    animator->SetBool("Hidden", true);
    Run(1.0 / 60);
    EXPECT_TRUE(animator->IsInState("Gone"));
    Run(0.5);
    EXPECT_TRUE(animator->IsInState("Gone"));  // a transition from any state does not restart its target
}

// The treasure box: the gem's animator gets another controller at run time and keeps going with it.
TEST_F(AnimatorTest, KeepsGoingAfterItsControllerIsSwapped) {
    animator->SetTrigger("Open");
    Run(0.2);
    ASSERT_TRUE(animator->IsInState("Open"));
    animator->SetController(box);
    EXPECT_TRUE(animator->IsInState("Closed"));
    EXPECT_NEAR(animator->NormalizedTime(), 0, 1e-6);
    Run(0.5);
    EXPECT_NEAR(T()->LocalPosition().y, 0.5f, 0.02f);
    animator->SetTrigger("Collect");
    Run(1.0 / 60);
    EXPECT_TRUE(animator->IsInState("Burst"));
    Run(0.25);
    EXPECT_TRUE(animator->IsInState("Closed"));
    EXPECT_NEAR(T()->LocalScale().y, 3, 1e-3);
}

// Speed scales the state's clock; switching the animator off and on starts the default state afresh.
TEST_F(AnimatorTest, SpeedAndReenabling) {
    animator->speed = 2;
    animator->SetTrigger("Open");
    Run(1.0 / 60);
    Run(0.3);
    EXPECT_TRUE(animator->IsInState("Opened"));
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_NEAR(animator->NormalizedTime(), 0, 1e-6);
}

} // namespace
