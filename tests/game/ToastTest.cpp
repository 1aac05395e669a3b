// The toast from the managers file on the real engine: one message at a time, the rest in turn, each
// after the one before has hidden itself at the end of its display animation.
#include "game/ui/Toast.h"
#include "GameManagers.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ToastTest : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        engine.Scenes().CreateScene("First");
        ASSERT_NE(GameManagers::Load().main, nullptr);
        toast = Toast::instance();
        ASSERT_NE(toast, nullptr);
    }
    void TearDown() override { engine::Time::SetTimeScale(1); }

    // The messages as they come on screen, over `seconds` of frames.
    std::vector<std::string> Watch(double seconds) {
        std::vector<std::string> seen;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            const bool shown = toast->stToast->ActiveSelf();
            if (shown && !wasShown) seen.push_back(toast->tmp_Message->text);
            wasShown = shown;
            engine.Frame();
        }
        return seen;
    }

    engine::Engine engine;
    Toast* toast = nullptr;
    bool wasShown = false;
};

TEST_P(ToastTest, ThreeToastsInOneFrameShowOneAfterAnother) {
    engine::Time::SetTimeScale(GetParam());
    toast->OnShow("Energy recharged");
    toast->OnShow("Ad Reward : Gold 300");
    toast->OnShow("User ID copied");
    EXPECT_TRUE(toast->stToast->ActiveSelf());
    EXPECT_EQ(toast->tmp_Message->text, "Energy recharged");
    EXPECT_EQ(toast->messages.size(), 2u);
    EXPECT_TRUE(toast->IsActive());

    EXPECT_EQ(Watch(3), (std::vector<std::string>{"Energy recharged", "Ad Reward : Gold 300"}));
    EXPECT_EQ(Watch(5), (std::vector<std::string>{"User ID copied"}));
    EXPECT_FALSE(toast->IsActive());
    EXPECT_FALSE(toast->isWaitToast);

    // The queue starts afresh for the next ones.
    toast->OnShow("One");
    toast->OnShow("Two");
    EXPECT_EQ(Watch(6), (std::vector<std::string>{"One", "Two"}));
}

// At time scale 0 (a paused game) no physics step comes; the toasts go on regardless.
INSTANTIATE_TEST_SUITE_P(TimeScale, ToastTest, ::testing::Values(1.f, 0.f));

} // namespace
