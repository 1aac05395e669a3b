/*
 * Checks two ways of turning a time into something shown: sprite frames from a sheet, and colours
 * from a gradient. The frame tests load a small sheet into the sprite library, let FrameAnimation
 * choose a cell as the clock runs, and read the choice back from the SpriteRenderer beside it. The
 * gradient test needs no scene: it evaluates one gradient at fixed points, before and after
 * changing its mode and keys.
 */
#include "tests/anim/AnimTestScene.h"

#include "engine/anim/FrameAnimation.h"
#include "engine/anim/Gradient.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

class FrameAnimationTest : public animtest::AnimTestScene {
protected:
    FrameAnimationTest() {
        // A sheet of four 32×32 cells, two by two, each filled with one layer drawn in its cell.
        nlohmann::json sheet = nlohmann::json::parse(R"({"sprites": {"test/spin": {
          "size": [64, 64], "cells": [2, 2],
          "layers": [{"cell": 0, "shape": "rect", "fill": "#ff0000"}, {"cell": 3, "shape": "circle", "radius": 10, "fill": "#00ff00"}]}}})");
        std::string error;
        EXPECT_TRUE(SpriteLibrary::Instance().LoadDocument(sheet, "test", error)) << error;
    }

    // Hides the base class's Make, hence the qualified call inside. The settings are in place
    // before Play, and the SpriteRenderer is there to receive the frames.
    FrameAnimation* Make(float fps, bool loop, bool pingPong) {
        GameObject* go = AnimTestScene::Make("Coin");
        go->AddComponent<SpriteRenderer>();
        auto* anim = go->AddComponent<FrameAnimation>();
        anim->sheet = "test/spin";
        anim->framesPerSecond = fps;
        anim->loop = loop;
        anim->pingPong = pingPong;
        anim->Play();
        return anim;
    }
    static std::string Shown(FrameAnimation* a) { return a->GetComponent<SpriteRenderer>()->sprite.Name(); }
};

// The cells of a sheet are sprites of their own, and the frames follow the clock in each play mode.
TEST_F(FrameAnimationTest, SheetFramesFollowTheClock) {
    // Cells are numbered row by row, so cell 3 is the second column of the second row and starts
    // at 32, 32.
    const Sprite* last = SpriteLibrary::Instance().Find("test/spin/3");
    ASSERT_FALSE(last->placeholder);
    EXPECT_EQ(last->x, 32);
    EXPECT_EQ(last->y, 32);
    EXPECT_EQ(last->width, 32);

    FrameAnimation* looping = Make(10, true, false);
    FrameAnimation* pingPong = Make(10, true, true);
    FrameAnimation* once = Make(10, false, false);
    int finished = 0;
    once->onFinished.Subscribe(once, [&] { ++finished; });
    EXPECT_EQ(looping->FrameCount(), 4);
    EXPECT_EQ(Shown(looping), "test/spin/0");

    // Ten frames a second makes 0.45 the fifth frame, number 4: looping wraps to 0, ping-pong (0 1
    // 2 3 2 1) shows 2, and the single run holds 3. At 1.05 the count is 10, giving 10 mod 4 = 2
    // and, in the cycle of six, place 4, which is cell 2. The times lie midway between frame
    // changes, so small rounding in the clock cannot tip a result.
    const struct {
        double at;
        int loop, pingPong, once;
    } table[] = {{0.25, 2, 2, 2}, {0.45, 0, 2, 3}, {0.55, 1, 1, 3}, {1.05, 2, 2, 3}};
    double now = 0;
    for (const auto& row : table) {
        Run(row.at - now);
        now = row.at;
        EXPECT_EQ(looping->Frame(), row.loop) << "at " << row.at;
        EXPECT_EQ(pingPong->Frame(), row.pingPong) << "at " << row.at;
        EXPECT_EQ(once->Frame(), row.once) << "at " << row.at;
    }
    EXPECT_EQ(Shown(looping), "test/spin/2");
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_EQ(finished, 1);
}

TEST(GradientTest, BlendsOrHoldsColourAndAlphaKeys) {
    // Colour and alpha have keys of their own at different times and are worked out separately.
    Gradient g = nlohmann::json::parse(R"({"colorKeys": [[0, "#000000"], [1, "#ffffff"]], "alphaKeys": [[0, 1], [0.5, 0]]})")
                     .get<Gradient>();
    // Times outside the keys take the nearest end. At 0.25 alpha is halfway from 1 to 0, and past
    // 0.5 it stays at 0 while the grey goes on rising.
    const struct {
        float at;
        float grey, alpha;
    } blend[] = {{-1, 0, 1}, {0, 0, 1}, {0.25f, 0.25f, 0.5f}, {0.5f, 0.5f, 0}, {0.75f, 0.75f, 0}, {2, 1, 0}};
    for (const auto& row : blend) {
        Color c = g.Evaluate(row.at);
        EXPECT_NEAR(c.r, row.grey, 1e-4) << row.at;
        EXPECT_NEAR(c.b, row.grey, 1e-4) << row.at;
        EXPECT_NEAR(c.a, row.alpha, 1e-4) << row.at;
    }
    g.mode = Gradient::Mode::Fixed;
    EXPECT_NEAR(g.Evaluate(0.25f).r, 1, 1e-4);  // holds the next key's colour
    EXPECT_NEAR(g.Evaluate(0.25f).a, 0, 1e-4);
    // A round trip through JSON has to keep the mode along with the keys.
    Gradient copy = nlohmann::json(g).get<Gradient>();
    EXPECT_EQ(copy.mode, Gradient::Mode::Fixed);
    EXPECT_EQ(copy.ColorKeys().size(), 2u);
    // Keys set at run time are sorted.
    g.mode = Gradient::Mode::Blend;
    // The key at 1 is passed first on purpose. With no alpha keys the result is opaque.
    g.SetKeys({{1, Color(1, 0, 0)}, {0, Color(0, 0, 1)}}, {});
    EXPECT_NEAR(g.Evaluate(0.5f).r, 0.5f, 1e-4);
    EXPECT_NEAR(g.Evaluate(0.5f).a, 1, 1e-4);
    // A gradient without keys is white at the time asked.
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
}

} // namespace
