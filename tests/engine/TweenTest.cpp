/*
 * Checks easing curves as plain functions, and tweens by running an engine in 0.02 s frames. A
 * tween is created through Tweens, configured by chained calls on its handle, and then advanced by
 * the engine's frames, so expected values come from counting frames. Most tests use linear easing,
 * which makes the value proportional to the elapsed time. The path tests measure the distance
 * travelled to show that speed stays even across long and short segments.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// 0.02 s frames: 50 frames are one second.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { engine.Scenes().CreateScene("Main"); }
    void TearDown() override { Time::SetTimeScale(1); }
    // Rounds instead of truncating, because a float quotient can land just below a whole number:
    // 0.1 s must be 5 frames, not 4.
    void Seconds(float s) { engine.RunFrames(static_cast<int>(std::lround(s / 0.02f))); }
    TweenHandle Linear(float& value, float to, float duration) {
        // Both callbacks hold a reference to value, so the variable has to live until the tween
        // ends or is killed.
        return Tweens::To<float>([&value] { return value; }, [&value](float v) { value = v; }, to, duration).SetEase(Ease::Linear);
    }

    Engine engine{Engine::Options{true, 0.02f}};
};

TEST(EaseTest, EveryEaseRunsFromZeroToOneAndKeepsItsContentNumberAndName) {
    // The content numbering, in order.
    const char* names[] = {"easeInQuad", "easeOutQuad", "easeInOutQuad", "easeInCubic", "easeOutCubic", "easeInOutCubic",
                           "easeInQuart", "easeOutQuart", "easeInOutQuart", "easeInQuint", "easeOutQuint", "easeInOutQuint",
                           "easeInSine", "easeOutSine", "easeInOutSine", "easeInExpo", "easeOutExpo", "easeInOutExpo",
                           "easeInCirc", "easeOutCirc", "easeInOutCirc", "linear", "spring", "easeInBounce",
                           "easeOutBounce", "easeInOutBounce", "easeInBack", "easeOutBack", "easeInOutBack",
                           "easeInElastic", "easeOutElastic", "easeInOutElastic", "punch"};
    // The loop below uses one index for both names and enum values, so a new ease without a name
    // here must stop the test first.
    ASSERT_EQ(std::size(names), static_cast<std::size_t>(kEaseCount));
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(ParseEase(names[i]), ease);
        EXPECT_EQ(EaseName(ease), names[i]);
        // Content may also give an ease as its number in text form.
        EXPECT_EQ(ParseEase(std::to_string(i)), ease);
        nlohmann::json j = ease;
        EXPECT_EQ(j.get<Ease>(), ease);
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-6);
        // Punch swings out and comes back, so it ends at 0, unlike the rest.
        EXPECT_NEAR(Evaluate(ease, 1), ease == Ease::Punch ? 0 : 1, 1e-6);
        EXPECT_TRUE(std::isfinite(Evaluate(ease, 0.37f)));
    }
    EXPECT_EQ(ParseEase("InOutQuad"), Ease::InOutQuad);
    EXPECT_FALSE(ParseEase("easeSideways").has_value());
    // There are 33 eases, numbered 0 to 32, so this is the first number out of range.
    EXPECT_FALSE(ParseEase("33").has_value());
}

TEST(EaseTest, InAndOutMirrorEachOtherAndInOutIsHalfwayAtTheMiddle) {
    // The first seven families start at 0, 3, up to 18. Linear and spring take 21 and 22, so the
    // last three families start at 23, 26 and 29; they are covered during the first three passes,
    // and -1 marks that there is no second base.
    for (int family = 0; family < 7; ++family) {
        // Quad, Cubic, Quart, Quint, Sine, Expo, Circ come as In, Out, InOut; so do Bounce, Back, Elastic.
        for (int base : {family * 3, family < 3 ? 23 + family * 3 : -1}) {
            if (base < 0) continue;
            Ease in = static_cast<Ease>(base), out = static_cast<Ease>(base + 1), inOut = static_cast<Ease>(base + 2);
            SCOPED_TRACE(std::string(EaseName(in)));
            // Out is In turned around in both time and value. For Quad at 0.3, In gives 0.09 and
            // Out at 0.7 gives 0.91, which is 1 - 0.09.
            for (float t : {0.1f, 0.3f, 0.5f, 0.8f}) EXPECT_NEAR(Evaluate(in, t), 1 - Evaluate(out, 1 - t), 1e-5);
            EXPECT_NEAR(Evaluate(inOut, 0.5f), 0.5f, 1e-5);
        }
    }
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0);      // backs up first
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1);     // overshoots
    EXPECT_GT(Evaluate(Ease::Spring, 0.4f), 1);
}

TEST_F(TweenTest, ValueReachesItsEndAfterItsDurationWithCallbacks) {
    float x = 0;
    int updates = 0, completes = 0;
    TweenHandle h = Linear(x, 10, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    Seconds(0.5f);
    EXPECT_NEAR(x, 5, 1e-4);
    EXPECT_TRUE(h.IsActive());
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FALSE(h.IsActive());
    // One update per frame, with the frame that reaches the end included: 1 s / 0.02 s = 50.
    EXPECT_EQ(updates, 50);
    EXPECT_EQ(completes, 1);
    Seconds(0.5f);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, LoopKinds) {
    struct Case {
        const char* what;
        int loops;
        LoopType type;
        std::vector<std::pair<float, float>> at;  // seconds since start -> value
        bool endsActive;
    };
    // With cycles of 1 s from 0 to 10, a yoyo runs backwards in every second cycle: at 3.3 s it is
    // 0.3 into the fourth, so 10 - 3 = 7. Incremental starts its second cycle from 10, which gives
    // 15 at 1.5 s and 20 at the end.
    const Case cases[] = {
        {"yoyo twice", 2, LoopType::Yoyo, {{0.5f, 5}, {1.5f, 5}, {1.9f, 1}, {2.0f, 0}}, false},
        {"yoyo forever", -1, LoopType::Yoyo, {{2.5f, 5}, {3.3f, 7}, {4.0f, 0}}, true},
        {"restart three times", 3, LoopType::Restart, {{1.5f, 5}, {2.5f, 5}, {3.0f, 10}}, false},
        {"incremental", 2, LoopType::Incremental, {{1.5f, 15}, {2.0f, 20}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float x = 0, elapsed = 0;
        int completes = 0;
        TweenHandle h = Linear(x, 10, 1).SetLoops(c.loops, c.type).OnComplete([&] { ++completes; });
        for (auto [when, value] : c.at) {
            // The times in the table count from the start of the tween, so only the difference to
            // the previous one is run.
            Seconds(when - elapsed);
            elapsed = when;
            EXPECT_NEAR(x, value, 1e-3) << "at " << when << " s";
        }
        EXPECT_EQ(h.IsActive(), c.endsActive);
        EXPECT_EQ(completes, c.endsActive ? 0 : 1);
        // The endless tween would otherwise keep writing to x after this pass of the loop has
        // ended.
        h.Kill();
    }
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenItEnds) {
    float x = 0;
    Linear(x, 10, 1).SetDelay(0.5f);
    Seconds(0.4f);
    EXPECT_EQ(x, 0);
    x = 4;  // changed during the delay: the tween starts from here
    // 1.0 s has passed in total and 0.5 s of it was delay, so the tween is halfway from 4 to 10,
    // at 7.
    Seconds(0.6f);
    EXPECT_NEAR(x, 4 + 6 * 0.5f, 1e-3);
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheTimeScaleIsZero) {
    float scaled = 0, unscaled = 0, timeScale = 0;
    Linear(scaled, 1, 1);
    Linear(unscaled, 1, 1).SetUnscaled();
    Time::SetTimeScale(0);
    Seconds(1);
    EXPECT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(unscaled, 1);
    // The pause itself eases back in real time.
    Tweens::To<float>(Time::TimeScale, Time::SetTimeScale, 1.f, 0.2f).SetUnscaled().OnUpdate([&] { timeScale = Time::TimeScale(); });
    // This tween changes the very scale that is holding scaled tweens at 0. Without SetUnscaled it
    // would wait for itself and never start moving.
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(timeScale, 1);
}

TEST_F(TweenTest, KillingOneAllOfATargetOrByDestroyingTheTarget) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    int completes = 0;
    TweenHandle move = Tweens::MoveX(a->GetTransform(), 10, 1).OnComplete([&] { ++completes; });
    Tweens::Scale(a->GetTransform(), {2, 2, 2}, 1).OnComplete([&] { ++completes; });
    TweenHandle other = Tweens::MoveY(b->GetTransform(), 10, 1).OnComplete([&] { ++completes; });
    float value = 0;
    // A tween on a plain float has no object of its own; naming b as its target makes it end when
    // b is destroyed.
    TweenHandle plain = Linear(value, 1, 1).SetTarget(b);
    Seconds(0.1f);
    move.Kill();
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(Tweens::IsTweening(a->GetTransform()));
    // Returns how many tweens were ended. The move is already gone, so only the scale counts, and
    // true makes it finish first.
    EXPECT_EQ(Tweens::Kill(a->GetTransform(), true), 1);  // the scale jumps to its end
    EXPECT_EQ(a->GetTransform()->LocalScale(), Vec3(2, 2, 2));
    // Only the scale's callback ran: killing the move without completing it does not call
    // OnComplete.
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(Tweens::IsTweening(a->GetTransform()));
    GameObject::Destroy(b);
    Seconds(0.1f);
    EXPECT_FALSE(other.IsActive());
    EXPECT_FALSE(plain.IsActive());
    // Still 1, so tweens that end because their target is destroyed do not report completion
    // either.
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, TaskAwaitsATween) {
    float x = 0;
    bool resumed = false;
    auto task = [&]() -> Task {
        co_await Linear(x, 1, 0.5f).WaitForCompletion();
        resumed = true;
    };
    engine.Tasks().Start(task());
    // 20 of the tween's 25 frames; the next 10 pass its end with room to spare.
    Seconds(0.4f);
    EXPECT_FALSE(resumed);
    Seconds(0.2f);
    EXPECT_TRUE(resumed);
}

// Distance travelled along a polyline from its start to the point nearest `p` (for points on it).
float ArcPosition(const std::vector<Vec3>& line, Vec3 p) {
    // Projects p onto each segment, clamped to its ends, and keeps the distance walked at the
    // closest one. On the line (0,0), (1,0), (1,9), the point (1,3) lies on the second segment at
    // t = 27 / 81 = 1/3, so the result is 1 + 9 / 3 = 4.
    float best = 1e9f, at = 0, walked = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        Vec3 a = line[i], b = line[i + 1];
        float len = Vec3::Distance(a, b);
        // A segment of zero length would divide by zero, so its start point is used instead.
        float t = len > 0 ? Mathf::Clamp01(Vec2::Dot((p - a).xy(), (b - a).xy()) / (len * len)) : 0;
        float d = Vec3::Distance(Vec3::Lerp(a, b, t), p);
        if (d < best) {
            best = d;
            at = walked + t * len;
        }
        walked += len;
    }
    return at;
}

TEST_F(TweenTest, PathAtSpeedMovesAtConstantSpeedAcrossUnevenSegments) {
    GameObject* parent = GameObject::Create("parent");
    parent->GetTransform()->SetPosition({100, 0});
    GameObject* mover = GameObject::Create("mover");
    mover->GetTransform()->SetParent(parent->GetTransform(), false);
    const std::vector<Vec3> points{{0, 0}, {1, 0}, {1, 9}};
    PathOptions options;
    options.local = true;
    options.orientToPath = true;
    TweenHandle h = Tweens::PathAtSpeed(mover->GetTransform(), points, 5, options).SetEase(Ease::Linear);
    // The path is 1 + 9 = 10 long, so at speed 5 it takes 2 s or 100 frames of 0.1 each. The loop
    // stops at 99 to look at the tween while it is still running; the last frame follows below.
    for (int frame = 1; frame <= 99; ++frame) {
        engine.Frame();
        ASSERT_NEAR(ArcPosition(points, mover->GetTransform()->LocalPosition()), 0.1f * frame, 1e-3) << "frame " << frame;
    }
    EXPECT_NEAR(mover->GetTransform()->Position().x, 101, 1e-4);  // local points, placed under the parent
    // The mover is on the second segment, which goes straight up, so facing along the path means
    // 90 degrees.
    EXPECT_NEAR(mover->GetTransform()->LocalRotation(), 90, 1e-3);
    engine.Frame();
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(mover->GetTransform()->LocalPosition(), Vec3(1, 9));
}

// A speed from content as high as a float goes makes the cycle vanishingly short: the frame still ends.
TEST_F(TweenTest, AnEndlessPathAtAnAbsurdSpeedShowsItsEndEachFrame) {
    GameObject* mover = GameObject::Create("mover");
    // The path is 2 long, so one cycle lasts less than 1e-38 s and a single 0.02 s frame spans
    // more cycles than an integer can count. They cannot be stepped through one by one.
    TweenHandle h = Tweens::PathAtSpeed(mover->GetTransform(), {{0, 0}, {1, 0}, {1, 1}}, 3e38f).SetLoops(-1, LoopType::Yoyo);
    engine.RunFrames(3);
    EXPECT_TRUE(h.IsActive());
    // The end point is shown, although an endless yoyo could be anywhere on its way.
    EXPECT_EQ(mover->GetTransform()->Position(), Vec3(1, 1));
}

TEST_F(TweenTest, CatmullRomPathGoesThroughEveryPointEvenlyAndPingPongs) {
    GameObject* mover = GameObject::Create("mover");
    const std::vector<Vec3> points{{0, 0}, {4, 3}, {8, 0}, {12, 3}};
    PathOptions options;
    options.type = PathType::CatmullRom;
    options.resolution = 30;
    Tweens::Path(mover->GetTransform(), points, 2, options).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    std::vector<Vec3> trail{mover->GetTransform()->Position()};
    for (int frame = 0; frame < 100; ++frame) {
        engine.Frame();
        trail.push_back(mover->GetTransform()->Position());
    }
    for (Vec3 p : points) {
        float nearest = 1e9f;
        // Frames need not land exactly on a point. The path is at least 15 long over 100 frames,
        // so steps are about 0.15 or a little more, and the nearest one should be well within 0.2.
        for (Vec3 q : trail) nearest = std::min(nearest, Vec3::Distance(p, q));
        EXPECT_LT(nearest, 0.2f) << p.x << "," << p.y;
    }
    std::vector<float> steps;
    // Starts at 2 to leave out the first step, which begins at the position recorded before any
    // frame ran.
    for (std::size_t i = 2; i < trail.size(); ++i) steps.push_back(Vec3::Distance(trail[i - 1], trail[i]));
    auto [shortest, longest] = std::minmax_element(steps.begin(), steps.end());
    // Even speed means equal steps, so the longest and shortest may differ by less than 5 percent,
    // bends included.
    EXPECT_LT(*longest - *shortest, 0.05f * *longest);
    // 100 frames are the 2 s of one cycle, so the mover is at the last point and about to turn
    // round.
    EXPECT_NEAR(trail.back().x, 12, 1e-3);
    Seconds(2);  // and back again
    EXPECT_NEAR(mover->GetTransform()->Position().x, 0, 1e-3);
    EXPECT_NEAR(mover->GetTransform()->Position().y, 0, 1e-3);
}

TEST_F(TweenTest, PathCanStartFromWhereTheObjectIs) {
    GameObject* mover = GameObject::Create("mover");
    mover->GetTransform()->SetPosition({-2, 0});
    PathOptions options;
    // Puts the mover's position in front of the points, so the path runs from -2 over 0 to 2 and
    // its middle is 0. Without it, halfway would be x = 1.
    options.startFromCurrent = true;
    Tweens::Path(mover->GetTransform(), {{0, 0}, {2, 0}}, 1, options).SetEase(Ease::Linear);
    Seconds(0.5f);
    EXPECT_NEAR(mover->GetTransform()->Position().x, 0, 1e-3);
}

} // namespace
