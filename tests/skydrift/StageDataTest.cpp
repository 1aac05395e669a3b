/*
 * Checks which screens, scroll speed and survival chance a stage gets, first from installed tables
 * and a player record, then from the set built into CDataManager. Start edits the JSON, installs
 * it and only then loads the scene, so the managers come up with the tables in place. The player's
 * stage entry is shared state: the tests write ChallengeExp into it, and the next question to
 * CDataManager answers from the new value. When nothing is installed there is no RootManager, and
 * the built-in set is used instead.
 */
#include "FlightScene.h"
#include "tests/support/LogCapture.h"

#include "game/skydrift/CEnemyGroup.h"
#include "game/skydrift/CEnemyGroupManager.h"
#include "game/skydrift/CTouchManager.h"
#include "game/skydrift/RootManager.h"

#include "game/data/user_Episode1.h"

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;

// The bands meet at 100, so a test can tell which side owns the border: p_min belongs to a band
// and p_max does not. The two rows differ in both speed and chance, so either value shows which
// row was picked.
nlohmann::json TwoBands() {
    return {{{"multiplSpeed", 1.0}, {"p_min", 0}, {"p_max", 100}, {"undead", 0.5}},
            {{"multiplSpeed", 1.2}, {"p_min", 100}, {"p_max", 200}, {"undead", 0.25}}};
}

class StageDataTest : public ::testing::Test {
protected:
    // The game with these tables and a new player, on stage `stage`.
    CDataManager* Start(nlohmann::json data, std::int64_t challengeExp = 0, std::int64_t stage = 1) {
        nlohmann::json record = FlightScene::NewPlayer(data);
        record["Episode1"]["lastGameNo"] = stage;
        // All stages get the same points, so the band does not depend on which stage is selected.
        for (auto& entry : record["Episode1"]["skydriftStage"]) entry["ChallengeExp"] = challengeExp;
        FlightScene::Install(data, record);
        EXPECT_TRUE(m_scene.Load());
        // Fetched after Load, so the pointer is to the manager of the scene just loaded.
        return CDataManager::Instance();
    }
    static nlohmann::json Data(nlohmann::json bands = TwoBands()) {
        nlohmann::json data = FlightScene::GameData();
        data["Config_Episode1"]["ChalllengeLevel"] = std::move(bands);
        return data;
    }
    FlightScene m_scene;
};

TEST_F(StageDataTest, TheBandIsTheFirstRowHoldingTheStagesChallengePoints) {
    struct Case {
        std::int64_t exp;
        float speed, chance;
    };
    CDataManager* data = Start(Data());
    // 0 and 99 fall in the first row, and 100 already falls in the second. 500 is past both rows
    // and gets the first row's values, 1 and 0.5, not those of the nearest row.
    for (const Case& c : {Case{0, 1, 0.5f}, Case{99, 1, 0.5f}, Case{100, 1.2f, 0.25f}, Case{500, 1, 0.5f}}) {
        (*RootManager::Episode1()->skydriftStage)[0].ChallengeExp = c.exp;
        EXPECT_FLOAT_EQ(data->ScrollSpeedPerLevel(), c.speed) << c.exp;
        EXPECT_FLOAT_EQ(data->ColSurviveChancesPerLevel(), c.chance) << c.exp;
    }
    EXPECT_EQ(data->cLevelParams.size(), 5u);  // the built-in set keeps its entries and takes the table's values
    EXPECT_FLOAT_EQ(data->cLevelParams[1].scrollSpeed, 1.2f);
    // An entry's challengePoints is the upper end of its band, here the second row's p_max.
    EXPECT_EQ(data->cLevelParams[1].challengePoints, 200);
}

// Screens count from 1 to 3. Both 0 and 4 give no value instead of an index outside the row.
TEST_F(StageDataTest, AStagesScreensComeFromItsRowAndThereIsNoFourth) {
    CDataManager* data = Start(Data(), 0, 2);
    EXPECT_EQ(data->ScreenToBeShown(1), "0002-1");
    EXPECT_EQ(data->ScreenToBeShown(3), "0002-3");
    EXPECT_EQ(data->ScreenToBeShown(4), std::nullopt);
    EXPECT_EQ(data->ScreenToBeShown(0), std::nullopt);
    EXPECT_FLOAT_EQ(data->StageScroll(), 1.01f);
}

// The stage number comes from the player's record and may be larger than the table. The answer is
// then the last row's screen, and a warning names both numbers.
TEST_F(StageDataTest, AStageBeyondTheTablePlaysTheLastStage) {
    LogCapture log;
    CDataManager* data = Start(Data(), 0, 99);
    EXPECT_EQ(data->ScreenToBeShown(1), "0054-1");
    EXPECT_TRUE(log.Has(spdlog::level::warn, "stage 99 is not in the stage table; playing its last stage, 54"));
}

TEST_F(StageDataTest, AnEmptyBandTablePlaysTheDefaultBand) {
    LogCapture log;
    CDataManager* data = Start(Data(nlohmann::json::array()));
    EXPECT_FLOAT_EQ(data->ScrollSpeedPerLevel(), 1);
    // With no rows the chance is 0, not the 0.5 that a missed band gets when the table has rows.
    EXPECT_FLOAT_EQ(data->ColSurviveChancesPerLevel(), 0);
    EXPECT_TRUE(log.Has(spdlog::level::warn, "the challenge band table is empty"));
    ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY));
    m_scene.RunSeconds(0.1f);
    // The default has to reach the flight as well: the front screen still gets a speed to scroll
    // at.
    EXPECT_FLOAT_EQ(CEnemyGroupManager::Instance()->Groups().front()->scrollSpeed, 10);
}

TEST_F(StageDataTest, AClearAddsChallengePointsAndAFailureTakesSomeOffWithinTheBands) {
    struct Case {
        std::int64_t before;
        bool cleared;
        std::int64_t after, level;
    };
    CDataManager* data = Start(Data());
    auto& entry = (*RootManager::Episode1()->skydriftStage)[0];
    // A clear adds 20 (90 to 110) and a failure takes 10 (110 to 100). 5 less 10 stops at 0. 190
    // plus 20 stops at 199, one below the last p_max, because at 200 no band would hold the
    // player. The level is the band's row counted from 1, so 100 is already level 2.
    for (const Case& c : {Case{90, true, 110, 2}, Case{110, false, 100, 2}, Case{5, false, 0, 1}, Case{190, true, 199, 2}}) {
        entry.ChallengeExp = c.before;
        data->BookChallengePoints(c.cleared);
        EXPECT_EQ(entry.ChallengeExp, c.after) << c.before;
        EXPECT_EQ(entry.ChallengeLev, c.level) << c.before;
    }
}

TEST_F(StageDataTest, APlayerStillInTheTutorialFliesTheTutorialsScreens) {
    nlohmann::json data = Data();
    nlohmann::json record = FlightScene::NewPlayer(data);
    // Set on top of the new player's record before Install, since the flag decides at load which
    // set of screens is flown.
    record["Episode1"]["IsTutorial"] = true;
    FlightScene::Install(data, record);
    ASSERT_TRUE(m_scene.Load());
    EXPECT_TRUE(CGameManager::isTutorial);
    EXPECT_EQ(CDataManager::Instance()->ScreenToBeShown(2), "T0001-2");
    ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY));
    EXPECT_FALSE(CGameManager::Instance()->touchManager->touchEnabled);
    EXPECT_EQ(CEnemyGroupManager::Instance()->Groups().front()->Name(), "T0001-1");
    CDataManager::Instance()->BookChallengePoints(true);
    // A clear would add 20 to a normal stage. In the tutorial the points stay where they were.
    EXPECT_EQ((*RootManager::Episode1()->skydriftStage)[0].ChallengeExp, 0);
    // Until its lessons hand the bird over, the tutorial is flown hands-off: the bird where it waits
    // keeps everything in her way off her.
    CAngel::RandomValue = [] { return 1.f; };
    ASSERT_TRUE(m_scene.RunUntilState(State::SUCCESS, 80));
    // Still false after a whole flight, so no collision got as far as her chances. With the random
    // source fixed at 1, the outcome does not vary from run to run.
    EXPECT_FALSE(CAngel::instance->collisionChancesChecked);
}

// Without the root manager the built-in set answers, and a stage or band it does not list takes its
// nearest entry.
TEST(BuiltInStageDataTest, TheBuiltInSetAnswersAndGuardsItsIndexes) {
    LogCapture log;
    FlightScene scene;
    ASSERT_TRUE(scene.Load());
    CDataManager* data = CDataManager::Instance();
    // Makes sure the answers below can only come from the built-in set. Nothing was installed
    // before Load, so no RootManager was made.
    ASSERT_FALSE(RootManager::Exists());
    EXPECT_EQ(data->ScreenToBeShown(1), "0001-1");
    EXPECT_FLOAT_EQ(data->ScrollSpeedPerLevel(), 1);
    EXPECT_FLOAT_EQ(data->StageScroll(), 1);

    CDataManager::SetCurStage(7);
    // The built-in set ends at stage 3, so stage 7 is answered with that entry's second screen.
    EXPECT_EQ(data->ScreenToBeShown(2), "0003-2");
    EXPECT_TRUE(log.Has(spdlog::level::warn, "stageParams has no entry 7"));
    // The current stage is still 7, which resolves to the last user stage, so the bad level has to
    // be put on that entry to be read.
    data->userStages.back().challengeLevel = 9;
    EXPECT_FLOAT_EQ(data->ScrollSpeedPerLevel(), data->cLevelParams.back().scrollSpeed);
    EXPECT_TRUE(log.Has(spdlog::level::warn, "cLevelParams has no entry 9"));

    // Back to a listed stage, so that the points are booked on the first entry.
    CDataManager::SetCurStage(1);
    data->userStages[0].challengePoints = 95;
    data->BookChallengePoints(true);
    // 95 plus 20 crosses the border at 100, which also moves the level from 1 to 2.
    EXPECT_EQ(data->userStages[0].challengePoints, 115);
    EXPECT_EQ(data->userStages[0].challengeLevel, 2);
}

} // namespace
