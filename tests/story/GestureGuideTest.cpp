// The gesture commands through the real story host and guide: what counts as each gesture, that a
// made gesture resumes the script exactly once, and the minigame command's load, cancel and end.
#include "StoryTestSupport.h"

#include "game/app/PersistentManagers.h"
#include "game/app/MainManager.h"
#include "game/story/CommandRunMinigame.h"
#include "game/story/CommandTouchWait.h"
#include "game/story/TestMiniGameScene.h"
#include "game/ui/GNB.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"

#include <cmath>
#include <numbers>

using namespace story_test;
using engine::Vec2;

namespace {

class GestureGuideTest : public StoryHostFixture {
protected:
    void StartGesture(const std::string& command) {
        // Set back before each play, so in a loop of cases the count belongs to the current
        // gesture alone.
        novel->GetVariables().Set("resumed", 0);
        Play(CountingScript(command));
        ASSERT_TRUE(GuideShown()) << command;
        ASSERT_TRUE(novel->Player().IsHalted());
    }

    // Whether a task ended with an error.
    bool Fails(engine::Task task) {
        bool failed = false;
        // The lambda captures nothing and takes the task and the flag as parameters. Parameters
        // are kept with the coroutine, while captures would be gone with the temporary lambda at
        // its first suspension. The flag may be a reference, because Await finishes before this
        // method returns.
        Await([](engine::Task inner, bool& flag) -> engine::Task {
            try {
                co_await inner;
            } catch (const std::exception&) {
                flag = true;
            }
        }(std::move(task), failed));
        return failed;
    }
};

TEST_F(GestureGuideTest, TouchCompletesInsideTheHundredUnitCircleWhateverTheScriptSays) {
    struct Case {
        float distance;
        bool completes;
    };
    // The limit is 100 and lies outside: 99 completes, 100 does not. 60 completes although the
    // script asks for a radius of 30, so the script's value plays no part.
    for (const Case c : {Case{99, true}, Case{100, false}, Case{60, true}, Case{240, false}}) {
        SCOPED_TRACE(c.distance);
        StartGesture("@CommandTouchWait start=[960,540] radius=30");
        Input().FingerDown(1, Screen(960 + c.distance, 540));
        engine.RunFrames(3);  // a finger that rests there is enough
        EXPECT_EQ(Resumed(), c.completes ? 1 : 0);
        EXPECT_EQ(GuideShown(), !c.completes);
        // Lifted so that the next case does not begin with a finger still down.
        Input().FingerUp(1, Screen(960 + c.distance, 540));
        engine.RunFrames(3);
    }
}

TEST_F(GestureGuideTest, DragCountsWhenLongerThanFiftyPixelsAndWithinThirtyDegrees) {
    struct Case {
        float length, degrees;
        bool completes;
    };
    // Each case breaks one rule at most: 40 is too short, 35 degrees is too far off, 180 is the
    // opposite way, and a length of 0 has no direction at all. 20 and -25 show that both sides of
    // the line are allowed.
    for (const Case c : {Case{60, 20, true}, Case{40, 0, false}, Case{60, 35, false}, Case{0, 0, false}, Case{300, 180, false},
                         Case{300, -25, true}}) {
        SCOPED_TRACE(testing::Message() << c.length << " px at " << c.degrees << " degrees");
        StartGesture("@CommandDragWait start=[700,540] end=[1200,540]");
        const float radians = c.degrees * std::numbers::pi_v<float> / 180;
        // Starts away from the guide's own start at 700, 540, so only the length and the direction
        // of the drag can count.
        const Vec2 from = Screen(800, 600);
        const Vec2 to = from + Vec2{c.length * std::cos(radians), c.length * std::sin(radians)};
        Input().Drag(from, to, 0.2f);
        engine.RunFrames(30);
        EXPECT_EQ(Resumed(), c.completes ? 1 : 0);
        EXPECT_EQ(GuideShown(), !c.completes);
    }
}

TEST_F(GestureGuideTest, DragReadsTheScriptsPointsWithYDown) {
    // Upwards on the screen: from y 760 to y 460 in the script's pixels.
    StartGesture("@CommandDragWait start=[960,760] end=[960,460]");
    // Starts 40 pixels below the guide's start and goes 300 up. If y were read the other way
    // round, the guide would point down and this drag would be 180 degrees off.
    Input().Drag(Screen(960, 800), Screen(960, 500), 0.3f);
    engine.RunFrames(30);
    EXPECT_EQ(Resumed(), 1);
}

TEST_F(GestureGuideTest, PinchesCompleteOnceTheFingersCloseOrOpenByAHundredPixels) {
    struct Case {
        const char* command;
        float from, to;
        bool completes;
    };
    // The change in distance counts: 400 to 310 is 90 and not enough, 400 to 290 is 110 and
    // completes. Opening to 490 and 510 gives the same 90 and 110.
    for (const Case c : {Case{"@CommandPinchInWait start=[960,540] radious=200 degree=0", 400, 310, false},
                         Case{"@CommandPinchInWait start=[960,540] radious=200 degree=0", 400, 290, true},
                         Case{"@CommandPinchOutWait start=[960,540] radious=200 degree=0", 400, 490, false},
                         Case{"@CommandPinchOutWait start=[960,540] radious=200 degree=0", 400, 510, true}}) {
        SCOPED_TRACE(testing::Message() << c.command << " " << c.from << " -> " << c.to);
        // The flight game leaves multi-touch off; a pinch guide must still hear the second finger.
        engine::Input::SetMultiTouchEnabled(false);
        StartGesture(c.command);
        Input().Pinch(Screen(960, 540), c.from, c.to, 0.3f);
        engine.RunFrames(40);
        EXPECT_EQ(Resumed(), c.completes ? 1 : 0);
    }
}

TEST_F(GestureGuideTest, PinchHandsMirrorEachOtherAlongTheScriptsAngle) {
    StartGesture("@CommandPinchOutWait start=[960,520] radious=240 degree=90");
    EXPECT_EQ(guide->guideState, GUIDESTATE::PinchOut);
    // At 90 degrees the hands lie on a vertical line, so x is 0. An opening pinch starts 100 from
    // the centre and ends 240 further out, the script's radious, at 340. The left hand ends at the
    // same distance with the sign turned.
    EXPECT_NEAR(guide->pinchStartR.x, 0, 1e-3);
    EXPECT_NEAR(guide->pinchStartR.y, 100, 1e-3);
    EXPECT_NEAR(guide->pinchEndR.y, 340, 1e-3);
    EXPECT_NEAR(guide->pinchEndL.y, -340, 1e-3);
    EXPECT_TRUE(guide->LHandGO->GetGameObject()->ActiveSelf());
}

TEST_F(GestureGuideTest, TouchAndMouseInOneFrameResumeOnce) {
    StartGesture("@CommandTouchWait start=[960,540] radius=100");
    Input().FingerDown(1, Screen(960, 540));
    // Both go down before a frame is run, so the guide meets two completing inputs at once and
    // must take only one.
    Input().MouseDown(Screen(960, 540));
    engine.RunFrames(5);
    EXPECT_EQ(Resumed(), 1);
    EXPECT_TRUE(novel->Player().IsHalted()) << "halted at the second @stop, not past it";
}

TEST_F(GestureGuideTest, CommandsWithoutHostOrPointEndWithAnError) {
    CommandTouchWait missingPoint;
    // Only one coordinate, so the command has no point to show and must fail before it brings up
    // the guide.
    missingPoint.start = {960};
    EXPECT_TRUE(Fails(missingPoint.Execute({})));
    EXPECT_FALSE(GuideShown());

    engine::GameObject::Destroy(mapManager->GetGameObject());
    // Gives the engine a frame to carry out the destruction before the command looks for its host.
    engine.RunFrames(1);
    CommandTouchWait noHost;
    // A full point this time, so the error can only come from the missing host.
    noHost.start = {960, 540};
    EXPECT_TRUE(Fails(noHost.Execute({})));
}

TEST_F(GestureGuideTest, CancelledMinigameCommandLoadsNothing) {
    CommandRunMinigame command;
    command.game = "TestMiniGame";
    engine::novel::CancellationSource cancelled;
    // Cancelled before Execute is called, so the command must look at the token before it starts
    // loading.
    cancelled.Cancel();
    Await(command.Execute(cancelled.Token()));
    // Leaves time for a scene load to show up, if one had been started after all.
    engine.RunFrames(10);
    EXPECT_EQ(engine.Scenes().FindScene("TestMiniGame"), nullptr);
    EXPECT_TRUE(mapManager->currentMinigameName.empty());
}

TEST_F(GestureGuideTest, MinigameRunsOverTheStoryAndItsEndResumesTheScript) {
    novel->GetVariables().Set("resumed", 0);
    Play(CountingScript("@CommandRunMinigame game=TestMiniGame"));
    engine.RunFrames(10);
    ASSERT_NE(engine.Scenes().FindScene("TestMiniGame"), nullptr);
    EXPECT_FALSE(novel->Root()->ActiveSelf()) << "the story hides under the minigame";
    // The script has to stay halted for as long as the minigame runs.
    EXPECT_EQ(Resumed(), 0);

    // Ends the minigame from inside, the way its own button does.
    engine::GameObject::Find("TestMiniGame")->GetComponent<TestMiniGameScene>()->OnButton();
    engine.RunFrames(5);
    EXPECT_EQ(engine.Scenes().FindScene("TestMiniGame"), nullptr);
    EXPECT_TRUE(novel->Root()->ActiveSelf());
    EXPECT_EQ(Resumed(), 1);
}

TEST_F(GestureGuideTest, MinigameLeftoversGoButTheGamesManagersStay) {
    // Brings up the managers that the end of a minigame must leave alone.
    ASSERT_TRUE(PersistentManagers::Load());
    auto* ours = engine::GameObject::Create("Music");
    // Survives scene changes just like the leftovers below, so that alone must not be what gets an
    // object removed.
    engine::GameObject::DontDestroyOnLoad(ours);
    engine::Ref<engine::GameObject> ourMusic = ours;
    engine::Ref<MainManager> mainManager = MainManager::instance().Get();
    engine::Ref<GNB> bar = GNB::instance().Get();

    mapManager->MinigameRun("TestMiniGame");
    engine.RunFrames(10);
    std::vector<engine::Ref<engine::GameObject>> leftovers;
    // Made while the minigame runs, one for each name the clean-up knows, and kept in Refs that
    // turn false on destruction.
    for (const char* name : MapManager::kLeftoverNames) {
        auto* left = engine::GameObject::Create(name);
        engine::GameObject::DontDestroyOnLoad(left);
        leftovers.emplace_back(left);
    }
    mapManager->MinigameEnd();
    engine.RunFrames(2);

    for (const auto& left : leftovers) EXPECT_FALSE(left) << "a minigame's leftover is taken away";
    EXPECT_TRUE(ourMusic);
    EXPECT_TRUE(mainManager);
    EXPECT_TRUE(bar);
}

} // namespace
