/*
 * Plays one timeline asset holding event, active, clip and audio tracks, and checks what has
 * happened at chosen moments. The fixture builds the asset from JSON, with two lookup functions
 * that turn clip and sound names into objects, and puts a Timeline on a stage with two children as
 * targets. Subscriptions collect event names and count ends, so the tests can compare order and
 * number under normal play, long frames, looping, pausing, jumping and stopping.
 */
#include "tests/anim/AnimTestScene.h"

#include "engine/anim/Timeline.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include <vector>

using namespace engine;

namespace {

class TimelineTest : public animtest::AnimTestScene {
protected:
    TimelineTest() {
        // Registered before the asset is parsed, because the lookup passed to Parse asks the
        // library for it by name.
        Clip("Bounce", R"({"tracks": [{"property": "Transform.localPosition.x", "keys": [[0, 0], [0.4, 10]]}]})");
        auto pop = std::make_shared<AudioClip>("pop", 1, std::vector<float>(480, 0.f));
        // The second event track lists 1.0 before 0.3 and its keys interleave with the first
        // track's, so file order differs from play order.
        asset = TimelineAsset::Parse(
            "Show", nlohmann::json::parse(R"({
              "duration": 1,
              "tracks": [
                {"type": "Event", "keys": [{"time": 0.2, "name": "A"}, {"time": 0.5, "name": "C"}]},
                {"type": "Event", "keys": [{"time": 1.0, "name": "D"}, {"time": 0.3, "name": "B"}]},
                {"type": "Active", "target": "Boing", "spans": [[0.3, 0.6]]},
                {"type": "Clip", "target": "Ball", "clips": [{"clip": "Bounce", "start": 0.1}]},
                {"type": "Audio", "target": ".", "clips": [{"clip": "pop", "start": 0.45, "volume": 0.5}]}
              ]})"),
            [](const std::string& name) { return AnimationLibrary::Instance().Clip(name); },
            [pop](const std::string& name) { return name == "pop" ? pop : nullptr; });
        root = Make("Stage");
        boing = Make("Boing", root);
        ball = Make("Ball", root);
        // The clip moves x between 0 and 10, so −1 shows that the ball has not been touched.
        ball->GetTransform()->SetLocalPosition({-1, 0, 0});
        timeline = root->AddComponent<Timeline>();
        // Play waits for the tests, after the subscriptions below are in place.
        timeline->playOnAwake = false;
        timeline->timeline = asset;
        timeline->onEvent.Subscribe(timeline, [this](const std::string& name) { heard.push_back(name); });
        timeline->onEnd.Subscribe(timeline, [this] { ++ends; });
    }

    float BallX() { return ball->GetTransform()->LocalPosition().x; }

    std::shared_ptr<const TimelineAsset> asset;
    GameObject *root = nullptr, *boing = nullptr, *ball = nullptr;
    Timeline* timeline = nullptr;
    std::vector<std::string> heard;
    int ends = 0;
};

// Keys of all event tracks come in time order, spans switch their object, clips show from their
// start and hold their end, sounds start; the end is raised once and play stops.
TEST_F(TimelineTest, CallsItsEventsInOrderAndRaisesItsEnd) {
    EXPECT_DOUBLE_EQ(timeline->Duration(), 1.0);
    timeline->Play();
    // Time 0 lies outside the span from 0.3 to 0.6, so Play switches the object off straight away.
    EXPECT_FALSE(boing->ActiveSelf());
    EXPECT_FLOAT_EQ(BallX(), -1);  // before its clip starts the ball is left alone
    Run(0.3);
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(boing->ActiveSelf());
    // The clip began at 0.1, so it is 0.2 into its 0.4 seconds: half of 10.
    EXPECT_NEAR(BallX(), 5, 0.01f);
    Run(0.2);
    // The fixture adds no AudioSource; the timeline has put one on its target by the time the
    // sound starts at 0.45.
    auto* source = root->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Clip()->Name(), "pop");
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    // At 0.7 the span is over and the clip, finished at 0.5, keeps its last value.
    Run(0.2);
    EXPECT_FALSE(boing->ActiveSelf());
    EXPECT_NEAR(BallX(), 10, 1e-3);
    EXPECT_EQ(ends, 0);
    // Runs to 1.2, past the end, yet the time read below stays at 1.0.
    Run(0.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(timeline->IsPlaying());
    EXPECT_DOUBLE_EQ(timeline->Time(), 1.0);
}

// Frames longer than the gaps between keys still call every key once, in order.
TEST_F(TimelineTest, SkippedKeysStillComeInOrder) {
    // Frames end near 0.3, 0.6, 0.9 and 1.2, so A and D are stepped over, and D and the end fall
    // in the same frame.
    SetFrameSeconds(0.3f);
    timeline->Play();
    Run(1.2);
    EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(ends, 1);
}

// Looping raises the end on every pass; pause holds the time; a jump passes no key; stop rewinds.
TEST_F(TimelineTest, LoopPauseJumpAndStop) {
    timeline->loop = true;
    timeline->Play();
    // Two full passes give 2 × 4 keys; the third is at 0.1, before its first key at 0.2.
    Run(2.1);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(heard.size(), 8u);
    EXPECT_TRUE(timeline->IsPlaying());

    timeline->Pause();
    double paused = timeline->Time();
    Run(0.5);
    EXPECT_DOUBLE_EQ(timeline->Time(), paused);

    heard.clear();
    // Applies the pose at once, even while paused, but raises none of the keys before 0.8.
    timeline->SetTime(0.8);
    EXPECT_NEAR(BallX(), 10, 1e-3);
    // Goes on from 0.8 to 0.9, short of the key at 1.0, so silence is right.
    timeline->Play();
    Run(0.1);
    EXPECT_TRUE(heard.empty());

    timeline->Stop();
    EXPECT_FALSE(timeline->IsPlaying());
    EXPECT_DOUBLE_EQ(timeline->Time(), 0);
    // Starts from 0 again: 0.25 seconds reach A at 0.2 but not B at 0.3.
    timeline->Play();
    Run(0.25);
    EXPECT_EQ(heard, (std::vector<std::string>{"A"}));
}

} // namespace
