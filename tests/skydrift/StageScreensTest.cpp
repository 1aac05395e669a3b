/*
 * Flies the stage and checks its screens: how fast they scroll, how many are made, what a touch
 * does to the things on them and what is cleaned up afterwards. CEnemyGroupManager holds the
 * screens and each screen parents its enemies. StartEvent on an obstacle unhooks it from its
 * screen and puts it among CEnemyManager's released bodies, so the tests follow both lists. The
 * fixture brings the scene to GAMEPLAY first, since the tests need a first screen to work on.
 */
#include "FlightScene.h"
#include "tests/support/LogCapture.h"

#include "game/app/Ctrl_Scene.h"
#include "game/ui/GNB.h"

#include "game/skydrift/CBird.h"
#include "game/skydrift/CEnemyBase.h"
#include "game/skydrift/CEnemyGroup.h"
#include "game/skydrift/CEnemyGroupManager.h"
#include "game/skydrift/CEnemyManager.h"
#include "game/skydrift/PhysicsLayers.h"

#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;

// Gives null when there is no screen, so callers assert on it before use.
CEnemyGroup* FirstScreen() {
    const auto& groups = CEnemyGroupManager::Instance()->Groups();
    return groups.empty() ? nullptr : groups.front().Get();
}

// Searches inactive children too, and gives the first match or null. The name has to match in
// full.
CEnemyBase* FindIn(CEnemyGroup& screen, const std::string& name) {
    for (CEnemyBase* enemy : screen.GetGameObject()->GetComponentsInChildren<CEnemyBase>(true)) {
        if (enemy->Name() == name) return enemy;
    }
    return nullptr;
}

struct ScrollCase {
    float stageScroll;
    float bandSpeed;
    // The product 50 * stageScroll * bandSpeed, written out by hand so that the test does not
    // repeat the code's own arithmetic.
    float unitsPerSecond;
};

class ScrollSpeedTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollSpeedTest, AScreenScrollsAtFiftyTimesTheStagesScrollAndItsBandsSpeed) {
    const ScrollCase& c = GetParam();
    FlightScene scene;
    nlohmann::json data = FlightScene::GameData();
    data["Config_Episode1"]["SkydriftStage"][0]["scroll"] = c.stageScroll;
    // The first band keeps speed 1.0 as a decoy. If it were picked by mistake, the second case
    // would scroll at 75 units per second instead of 90.
    data["Config_Episode1"]["ChalllengeLevel"] = {{{"multiplSpeed", 1.0}, {"p_min", 0}, {"p_max", 100}, {"undead", 0}},
                                                  {{"multiplSpeed", c.bandSpeed}, {"p_min", 100}, {"p_max", 300}, {"undead", 0}}};
    nlohmann::json record = FlightScene::NewPlayer(data);
    // 100 is the lowest value of the second band, so the speed under test applies.
    record["Episode1"]["skydriftStage"][0]["ChallengeExp"] = 100;
    FlightScene::Install(data, record);
    ASSERT_TRUE(scene.Load());
    ASSERT_TRUE(scene.RunUntilState(State::GAMEPLAY));
    // Lets the screen get under way, so the measured second holds steady scrolling only.
    scene.RunSeconds(0.5f);
    CEnemyGroup* screen = FirstScreen();
    ASSERT_NE(screen, nullptr);
    float before = screen->GetTransform()->Position().y;
    scene.RunSeconds(1);
    // Screens move down, towards smaller y, so the earlier position is the larger one.
    EXPECT_NEAR(before - screen->GetTransform()->Position().y, c.unitsPerSecond, 0.5f);
}

// The first case fixes the base of 50 with both factors at 1. The second gives 50 * 1.5 * 1.2 =
// 90, which fails if either factor is dropped or if they are added.
INSTANTIATE_TEST_SUITE_P(Bands, ScrollSpeedTest, ::testing::Values(ScrollCase{1, 1, 50}, ScrollCase{1.5f, 1.2f, 90}));

class StageScreensTest : public ::testing::Test {
protected:
    // Installs no tables, so these tests fly the built-in stage 1. A failed assertion here keeps
    // the test body from running with a null m_screen.
    void SetUp() override {
        ASSERT_TRUE(m_scene.Load());
        ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY));
        m_scene.RunSeconds(0.1f);
        m_screen = FirstScreen();
        ASSERT_NE(m_screen, nullptr);
    }
    FlightScene m_scene;
    CEnemyGroup* m_screen = nullptr;
};

TEST_F(StageScreensTest, AStageMakesThreeScreensAndAFourthAskDoesNothing) {
    auto* groups = CEnemyGroupManager::Instance();
    // The first screen is there from SetUp, so two more calls reach the limit of three.
    groups->CreateNewGroup();
    groups->CreateNewGroup();
    EXPECT_EQ(groups->MakeCountAtThisStage, 3);
    EXPECT_EQ(groups->Groups().size(), 3u);
    groups->CreateNewGroup();
    // The count must stand still as well as the list, or the refused call would still be booked as
    // a screen made.
    EXPECT_EQ(groups->MakeCountAtThisStage, 3);
    EXPECT_EQ(groups->Groups().size(), 3u);
    // The new screens get some frames before their names and the last-screen mark are read.
    m_scene.RunSeconds(0.1f);
    EXPECT_EQ(groups->Groups().back()->Name(), "0001-3");
    EXPECT_TRUE(groups->Groups().back()->m_bIsLastAnchorThisStage);
}

TEST_F(StageScreensTest, ATouchedWallStaysWhileATouchedObstacleIsPushedBackAndFallsEverFaster) {
    CEnemyBase* wall = FindIn(*m_screen, "WallCloud1");
    CEnemyBase* balloon = FindIn(*m_screen, "BalloonPink1");
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(balloon, nullptr);
    ASSERT_EQ(wall->GetGameObject()->Layer(), PhysicsLayers::Wall);

    wall->StartEvent();
    EXPECT_EQ(wall->Body()->BodyType(), engine::RigidbodyType2D::Kinematic);
    EXPECT_FALSE(wall->GetComponent<engine::Collider2D>()->IsTrigger());
    // The wall keeps its parent, so it goes on scrolling with the screen after the touch.
    EXPECT_EQ(wall->GetTransform()->Parent(), m_screen->GetTransform());

    // The balloon already moves with its screen. The knock is added to that speed, so the check
    // takes the difference and not the bare velocity.
    engine::Vec2 riding = balloon->Body()->Velocity();
    balloon->StartEvent();
    EXPECT_EQ(balloon->Body()->BodyType(), engine::RigidbodyType2D::Dynamic);
    EXPECT_FALSE(balloon->GetComponent<engine::Collider2D>()->IsTrigger());
    // Without a parent the balloon no longer follows the screen, and removing the screen does not
    // take it along.
    EXPECT_EQ(balloon->GetTransform()->Parent(), nullptr);
    EXPECT_NEAR(balloon->Body()->Velocity().y - riding.y, -CEnemyBase::kKnockImpulse, 0.5f);
    float gravity = balloon->requiredGravity;
    m_scene.RunSeconds(1);
    // requiredGravity grows by about 1 per second, and the body's gravity scale has to keep up
    // with it.
    EXPECT_NEAR(balloon->requiredGravity - gravity, 1.f, 0.05f);
    EXPECT_NEAR(balloon->Body()->GravityScale(), balloon->requiredGravity, 0.05f);
}

TEST_F(StageScreensTest, AReleasedObstacleOutlivesItsScreenAndGoesWhenItLeavesTheField) {
    CEnemyBase* balloon = FindIn(*m_screen, "BalloonBlue1");
    ASSERT_NE(balloon, nullptr);
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<CEnemyBase> released = balloon;
    balloon->StartEvent();
    ASSERT_EQ(CEnemyManager::Instance().Released().size(), 1u);
    // Looked up before the screen goes. This balloon was not touched, so it is still a child and
    // has to go with the screen.
    engine::Ref<CEnemyBase> attached = FindIn(*m_screen, "BalloonMint1");
    m_screen->Remove(false);
    m_scene.RunSeconds(0.05f);
    EXPECT_FALSE(attached);
    ASSERT_TRUE(released);
    // Bounded at 60 * 10 = 600 frames, so a balloon that never leaves the field fails the test
    // instead of hanging it.
    EXPECT_TRUE(m_scene.Engine().RunUntil([&] { return !released; }, 60 * 10));
    EXPECT_TRUE(CEnemyManager::Instance().Released().empty());
}

TEST_F(StageScreensTest, TheEndOfARunClearsTheScreensAndEveryLooseBody) {
    // Makes one body that belongs to no screen. Clearing the screens alone would leave it behind.
    FindIn(*m_screen, "BalloonPink1")->StartEvent();
    CGamePipeLineManager::Instance().SetState(State::FAILED);
    m_scene.RunSeconds(0.05f);
    EXPECT_TRUE(CEnemyGroupManager::Instance()->Groups().empty());
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<CEnemyBase>(true).empty());
    EXPECT_TRUE(CEnemyManager::Instance().Released().empty());
}

TEST(MissingScreenTest, AStageWithoutItsScreenSaysSoAndLeadsHome) {
    LogCapture log;
    FlightScene scene;
    nlohmann::json data = FlightScene::GameData();
    // Names a screen that is not among the loaded ones, while the rest of the stage's row stays
    // valid.
    data["Config_Episode1"]["SkydriftStage"][0]["Screen1"] = "0001-9";
    FlightScene::Install(data, FlightScene::NewPlayer(data));
    ASSERT_TRUE(scene.Load());
    ASSERT_TRUE(scene.RunUntilState(State::GAMEPLAY));
    EXPECT_TRUE(CEnemyGroupManager::Instance()->Groups().empty());
    EXPECT_TRUE(log.HasError("CEnemyGroupManager.CreateNewGroup CurStage 1, Screen not found : 0001-9 / m_EnemyGroups[9] = [\"0001-1\""));
    GNB* bar = GNB::instance();
    ASSERT_TRUE(bar->IsMessageBoxShown());
    EXPECT_EQ(bar->MessageSubject(), "Oops!");
    EXPECT_EQ(bar->MessageText(), "Sory. Could not load map information.");
    // Presses the box's first button. It is this press that asks for the episode's home scene.
    bar->OnMsgBtn_Btn1();
    EXPECT_EQ(MainManager::instance()->Scene->LastRequest(), Names::ADDRESS_EP01_HOME);
}

} // namespace
