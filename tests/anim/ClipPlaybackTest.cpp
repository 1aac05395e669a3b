/*
 * Plays clips through Animation components and compares the values they leave on objects with
 * numbers worked out by hand. Clips are registered from JSON text, found again by name, given to a
 * player and moved on by Run, which advances the virtual clock by a duration. The first test
 * covers how keys of different kinds blend or hold, the second how play time wraps and which clock
 * a player follows.
 */
#include "tests/anim/AnimTestScene.h"

#include "engine/anim/Animation.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

class ClipPlaybackTest : public animtest::AnimTestScene {};

// One clip with a track of each kind, played on the virtual clock and read back at chosen times.
TEST_F(ClipPlaybackTest, EachCurveKindGivesItsValuesAtChosenTimes) {
    // A key's own ease shapes the stretch after it, and the "ease" on a track serves keys that
    // name none. Constant keys hold their value until the next key.
    Clip("Curves", R"({
      "tracks": [
        {"property": "Transform.localPosition.x", "keys": [[0, 0], [1, 10]]},
        {"property": "Transform.localRotation", "keys": [[0, 0, "constant"], [0.5, 90, "constant"], [1, 180]]},
        {"property": "Transform.localScale", "keys": [[0, [1, 1, 1], "easeInQuad"], [1, [3, 3, 1]]]},
        {"path": "Child", "property": "SpriteRenderer.color", "ease": "easeOutQuad", "keys": [[0, "#ff000000"], [1, "#ff0000ff"]]},
        {"path": "Child", "property": "GameObject.active", "keys": [[0, 1], [0.6, 0]]},
        {"path": "Child", "property": "SpriteRenderer.sprite", "keys": [[0, "icon/a"], [0.5, "icon/b"]]}
      ]})");
    GameObject* root = Make("Root");
    GameObject* child = Make("Child", root);
    auto* sprite = child->AddComponent<SpriteRenderer>();
    auto* player = root->AddComponent<Animation>();
    // Set before the clip, so that play begins with the explicit call below.
    player->playAutomatically = false;
    player->clip = AnimationLibrary::Instance().Clip("Curves");
    ASSERT_TRUE(player->Play());

    struct Expected {
        double at;
        float x, rotation, scaleX, alpha;
        bool active;
        const char* sprite;
    };
    // At 0.25 the scale is 1 + 2 × 0.25² = 1.125 and the alpha 1 − 0.75² = 0.4375. Rotation stays
    // at 90 from 0.5 until the key at 1, and the sprite changes exactly on its key.
    const Expected table[] = {
        {0.0, 0, 0, 1, 0, true, "icon/a"},
        {0.25, 2.5f, 0, 1.125f, 0.4375f, true, "icon/a"},
        {0.5, 5, 90, 1.5f, 0.75f, true, "icon/b"},
        {0.75, 7.5f, 90, 2.125f, 0.9375f, false, "icon/b"},
        {1.0, 10, 180, 3, 1, false, "icon/b"},
        {1.5, 10, 180, 3, 1, false, "icon/b"},  // a clip that plays once holds its end
    };
    double now = 0;
    for (const Expected& e : table) {
        // Run takes a duration, so rows must be in ascending time. The first row runs for zero
        // seconds and reads the pose that Play left.
        Run(e.at - now);
        now = e.at;
        Transform* t = root->GetTransform();
        EXPECT_NEAR(t->LocalPosition().x, e.x, 1e-3) << "at " << e.at;
        EXPECT_NEAR(t->LocalRotation(), e.rotation, 1e-3) << "at " << e.at;
        EXPECT_NEAR(t->LocalScale().x, e.scaleX, 1e-3) << "at " << e.at;
        EXPECT_NEAR(t->LocalScale().z, 1, 1e-6) << "at " << e.at;
        // The child is inactive from 0.6 on, yet its colour still follows the clip, because the
        // player sits on the root.
        EXPECT_NEAR(sprite->color.a, e.alpha, 1e-3) << "at " << e.at;
        // The two colours differ in their last two digits alone, so red must stay at 1.
        EXPECT_NEAR(sprite->color.r, 1, 1e-6) << "at " << e.at;
        EXPECT_EQ(child->ActiveSelf(), e.active) << "at " << e.at;
        EXPECT_EQ(sprite->sprite.Name(), e.sprite) << "at " << e.at;
    }
    EXPECT_FALSE(player->IsPlaying());
}

// Loop and ping-pong wrap play time; scaled clips stop with the time scale, unscaled ones go on.
TEST_F(ClipPlaybackTest, WrapModesAndClocks) {
    // The same track serves three clips, so a difference in the results comes from the wrap mode.
    const char* track = R"("tracks": [{"property": "Transform.localPosition.x", "keys": [[0, 0], [1, 10]]}])";
    Clip("Once", std::string("{") + track + "}");
    Clip("Loop", std::string("{\"wrap\": \"Loop\", ") + track + "}");
    Clip("PingPong", std::string("{\"wrap\": \"PingPong\", ") + track + "}");
    // Puts each player on an object of its own, so they do not write to the same position.
    auto play = [&](const char* name, bool unscaled) {
        auto* player = Make(name)->AddComponent<Animation>();
        player->clip = AnimationLibrary::Instance().Clip(name);
        player->unscaledTime = unscaled;
        player->Play();
        return player;
    };
    Animation* once = play("Once", false);
    Animation* loop = play("Loop", false);
    Animation* pingPong = play("PingPong", false);
    Animation* realTime = play("Loop", true);
    int finished = 0;
    once->onFinished.Subscribe(once, [&](const std::string& name) {
        EXPECT_EQ(name, "Once");
        ++finished;
    });
    auto x = [](Animation* a) { return a->GetTransform()->LocalPosition().x; };

    // A quarter second into the second pass, Loop is at 0.25 and gives 2.5, while PingPong runs
    // backwards and is at 0.75, giving 7.5.
    Run(1.25);
    EXPECT_NEAR(x(once), 10, 1e-3);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(x(loop), 2.5f, 1e-3);
    EXPECT_TRUE(loop->IsPlaying("Loop"));
    EXPECT_NEAR(x(pingPong), 7.5f, 1e-3);

    // Scaled players freeze here. The unscaled one goes on from 1.25 to 1.75, which is 0.75 into
    // its second pass, so 7.5.
    Time::SetTimeScale(0);
    Run(0.5);
    EXPECT_NEAR(x(loop), 2.5f, 1e-3);
    EXPECT_NEAR(x(realTime), 7.5f, 1e-3);
    EXPECT_EQ(finished, 1);
}

} // namespace
