/*
 * Plays stage 1 from start to finish and checks winning, falling, retrying, pausing and quitting.
 * The fixture loads the scene, and driver scripts or direct calls then steer it. Results are read
 * from the run's state machine, the enemy and party managers and the GNB bar. Frames run on the
 * virtual clock, so a pause shows as a time scale of 0 while frames still go by.
 */
#include "FlightScene.h"

#include "game/skydrift/CBird.h"
#include "game/skydrift/CEnemyGroup.h"
#include "game/skydrift/CEnemyGroupManager.h"
#include "game/skydrift/CFinish.h"
#include "game/skydrift/CPartyManager.h"
#include "game/skydrift/CResultPopup.h"
#include "game/ui/GNB.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;

// Whole runs of stage 1, played by the automation driver through the touch surface as a player's
// finger would. A hit is never survived here, so a run that is hit ends.
class FlightRunTest : public ::testing::Test {
protected:
    // Set after the scene member has been built and before the scene is loaded; the scene's
    // destructor clears it again.
    void SetUp() override {
        CAngel::RandomValue = [] { return 1.f; };
        ASSERT_TRUE(m_scene.Load());
    }
    FlightScene m_scene;
};

// Adds the driver itself and does not use DriveFile, because the condition passed to RunUntil is
// what samples the run as it goes. The limit of 60 * 90 frames is 90 seconds of game time.
TEST_F(FlightRunTest, ARecordedDragPathClearsStageOneAcrossTheGoalLine) {
    std::vector<engine::DriverStep> steps;
    std::string error;
    ASSERT_TRUE(engine::DriverScript::Load(FlightScene::DrivePath("Stage1Clear.drive"), steps, error)) << error;
    auto& driver = m_scene.Engine().AddSystem<engine::AutomationDriver>(std::move(steps), "Stage1Clear.drive");
    // Where the goal line was when the run was won, against where the heroine was.
    float goalY = 0, heroineY = 0;
    bool hit = false;
    ASSERT_TRUE(m_scene.Engine().RunUntil([&] {
        // Latched, so a hit counts even if the flag is cleared again before the run ends.
        hit = hit || CAngel::instance->collisionChancesChecked;
        // Sampling stops at SUCCESS, so both heights keep their values from the last look before
        // the win.
        if (FlightScene::State() != State::SUCCESS) {
            if (auto* goal = engine::GameObject::FindObjectOfType<CFinish>()) goalY = goal->GetTransform()->Position().y;
            heroineY = CAngel::instance->GetTransform()->Position().y;
        }
        return driver.Finished();
    }, 60 * 90));
    EXPECT_EQ(driver.Failure(), "");
    EXPECT_EQ(FlightScene::State(), State::SUCCESS);
    EXPECT_FALSE(hit);
    EXPECT_EQ(CEnemyGroupManager::Instance()->MakeCountAtThisStage, 3);
    // The line was won at her front: her sensor reaches 7 units ahead of her, the line's 2 behind it.
    EXPECT_GT(goalY, heroineY);
    // The two reaches add up to 7 + 2 = 9 units, so a gap of 10 or more would mean the line was
    // won too early.
    EXPECT_LT(goalY - heroineY, 10);
    EXPECT_EQ(GNB::instance()->CurrentMode(), UI::GAME_RESULT);
}

// Falling must also clear the enemies: no group may be left once the run has failed.
TEST_F(FlightRunTest, ARunSteeredIntoAnEnemyFails) {
    EXPECT_EQ(m_scene.DriveFile("SteerIntoEnemy.drive"), "");
    EXPECT_EQ(FlightScene::State(), State::FAILED);
    EXPECT_EQ(CPartyManager::Instance()->State(), CPartyManager::eState::FAILED);
    EXPECT_TRUE(CEnemyGroupManager::Instance()->Groups().empty());
}

// The checks right after the click see the fade-in, with the party at its starting places, Tilda
// 26 units behind the bird, and no group made yet. The run to GAMEPLAY then shows the bird flown
// in and the first group made.
TEST_F(FlightRunTest, RetryRestartsThePartyAtItsNewGamePlacesAndFliesAgain) {
    ASSERT_EQ(m_scene.DriveFile("SteerIntoEnemy.drive"), "");
    ASSERT_EQ(m_scene.Drive("click-text Retry\n"), "");
    EXPECT_EQ(FlightScene::State(), State::FADEIN);
    EXPECT_FALSE(CResultPopup::Instance()->IsShown());
    EXPECT_EQ(GNB::instance()->CurrentMode(), UI::EPISODE1_GAME);
    engine::Vec3 bird = CBird::instance->GetTransform()->Position();
    engine::Vec3 tilda = CAngel::instance->GetTransform()->Position();
    EXPECT_NEAR(bird.x, 0, 1e-3);
    EXPECT_NEAR(bird.y, -30.5f, 1e-3);
    EXPECT_NEAR(tilda.x, 0, 1e-3);
    EXPECT_NEAR(tilda.y, -56.5f, 1e-3);
    EXPECT_EQ(CEnemyGroupManager::Instance()->MakeCountAtThisStage, 0);
    ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY, 5));
    // The constant is compared with y despite the X in its name.
    EXPECT_NEAR(CBird::instance->GetTransform()->Position().y, CPartyManager::AutoMoveEndPositionX, 1e-3);
    EXPECT_EQ(CEnemyGroupManager::Instance()->MakeCountAtThisStage, 1);
}

// The script both pauses and resumes, so this sees the end state; the next test looks inside the
// pause.
TEST_F(FlightRunTest, TheBackButtonPausesTheFlightBehindTheQuitPromptAndResumesIt) {
    ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY));
    m_scene.RunSeconds(2);
    ASSERT_EQ(m_scene.DriveFile("BackPause.drive"), "");
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(GNB::instance()->IsMessageBoxShown());
    EXPECT_EQ(FlightScene::State(), State::GAMEPLAY);
}

TEST_F(FlightRunTest, WhilePausedTheFlightStandsStillAndContinueResumesIt) {
    ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY));
    m_scene.RunSeconds(2);
    // The back key goes through the driver like a player's press, and the prompt must be up as
    // soon as the script ends.
    ASSERT_EQ(m_scene.Drive("key Back\n"), "");
    GNB* bar = GNB::instance();
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    ASSERT_TRUE(bar->IsMessageBoxShown());
    EXPECT_EQ(bar->MessageText(), "Quit now and you will lose all energy/items earned on this stage.");
    // The expected label ends in a zero-width space, which does not show on screen but counts in
    // the comparison.
    EXPECT_EQ(bar->MessageButton(), "Continue\u200B");
    // front() needs a group to exist, which holds here because one is made by the time GAMEPLAY
    // begins.
    float screen = CEnemyGroupManager::Instance()->Groups().front()->GetTransform()->Position().y;
    // These 180 frames do run; it is the time scale of 0 that has to keep the group in place.
    m_scene.RunSeconds(3);
    EXPECT_FLOAT_EQ(CEnemyGroupManager::Instance()->Groups().front()->GetTransform()->Position().y, screen);
    bar->OnMsgBtn_Btn1();
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(bar->IsMessageBoxShown());
    m_scene.RunSeconds(0.5f);
    // Enemies come towards lower y, so a smaller value after half a second proves that the flight
    // moves again.
    EXPECT_LT(CEnemyGroupManager::Instance()->Groups().front()->GetTransform()->Position().y, screen);
}

// The second button is Quit. The time scale must return to 1, or the next scene would start
// frozen. No frames run after the button, so the check is on the scene requested and not on one
// loaded.
TEST_F(FlightRunTest, QuitLeavesForHome) {
    ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY));
    ASSERT_EQ(m_scene.Drive("key Back\n"), "");
    GNB::instance()->OnMsgBtn_Btn2();
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(GNB::instance()->Btn_Back->ActiveSelf());
    EXPECT_EQ(MainManager::instance()->Scene->LastRequest(), Names::ADDRESS_EP01_HOME);
}

} // namespace
