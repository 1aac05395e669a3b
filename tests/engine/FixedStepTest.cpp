/*
 * Checks that fixed updates follow simulated time and not the frame rate. The engine is given a
 * constant frame time, so ten seconds run as a set number of frames without waiting, and a
 * component counts both kinds of update.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

class StepCounter : public Behaviour {
public:
    int fixed = 0, frames = 0;
    float fixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        // During a fixed update DeltaTime reads as the fixed step, 0.02, not the frame's time.
        fixedDelta = Time::DeltaTime();
    }
    void Update() override { ++frames; }
};

struct Rate {
    float fps;
    float timeScale;
    int expectedPerSecond;
};

class FixedStepTest : public ::testing::TestWithParam<Rate> {
protected:
    // The time scale is static and would otherwise carry over into later tests.
    void TearDown() override { Time::SetTimeScale(1); }
};

TEST_P(FixedStepTest, FiftyFixedStepsPerSimulatedSecondAtAnyFrameRate) {
    const Rate rate = GetParam();
    Engine engine(Engine::Options{true, 1.f / rate.fps});
    engine.Scenes().CreateScene("Main");
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    Time::SetTimeScale(rate.timeScale);
    const int frames = static_cast<int>(std::lround(rate.fps * 10));  // ten simulated seconds
    engine.RunFrames(frames);
    EXPECT_EQ(counter->frames, frames);
    // At 60 fps and scale 0.5, 600 frames cover 5 scaled seconds, hence 250 steps. One step of
    // slack allows for rounding in the summed frame times.
    EXPECT_NEAR(counter->fixed, rate.expectedPerSecond * 10, 1);
    EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    EXPECT_EQ(Time::FixedStepCount(), static_cast<std::uint64_t>(counter->fixed));
}

INSTANTIATE_TEST_SUITE_P(Rates, FixedStepTest,
                         ::testing::Values(Rate{30, 1, 50}, Rate{60, 1, 50}, Rate{144, 1, 50}, Rate{50, 1, 50},
                                           Rate{60, 0.5f, 25}, Rate{144, 2, 100}),
                         [](const auto& info) {
                             // Test names may not contain a dot, so the scale is multiplied by
                             // ten: 0.5 gives "60fps_x5".
                             return std::to_string(static_cast<int>(info.param.fps)) + "fps_x" +
                                    std::to_string(static_cast<int>(info.param.timeScale * 10));
                         });

TEST(FixedStepClampTest, LongFrameIsClampedSoOneStallDoesNotFloodFixedSteps) {
    Engine engine(Engine::Options{true, 2.f});
    engine.Scenes().CreateScene("Main");
    engine.Frame();
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 2.f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime());
    // The small addition keeps a quotient such as 4.99999 from being cut down to 4.
    EXPECT_EQ(Time::FixedStepCount(), static_cast<std::uint64_t>(Time::MaximumDeltaTime() / 0.02f + 1e-4));
}

} // namespace
