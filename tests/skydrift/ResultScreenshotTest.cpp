#include "FlightScene.h"

#include "game/skydrift/CScoreManager.h"

#include "game/app/Ctrl_Ads.h"

#include <filesystem>

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;

struct Shot {
    const char* name;
    bool cleared;
    std::int64_t exp;       // the record's exp before the run; level 1 ends at 40
    std::int64_t failures;  // the stage's failures before the run: from 2 on, a failure offers the skip
    float seconds;          // after the end of the run
};
void PrintTo(const Shot& shot, std::ostream* out) { *out << shot.name; }

// The result popup over the flight at 1920 x 1080 and 19.5:9: a clear while it counts, while its stars fly
// and when it is done, a level-up and a failure, written to flight-shots/ beside the test program for a person to look at.
class ResultScreenshotTest : public ::testing::TestWithParam<std::tuple<Shot, int>> {};

TEST_P(ResultScreenshotTest, ThePopupIsDrawn) {
    const auto& [shot, width] = GetParam();
    FlightScene scene(width, 1080);
    nlohmann::json data = FlightScene::GameData();
    data["Config_Common"]["Variables"]["Reward_CollectionProb"] = 0;
    nlohmann::json record = FlightScene::NewPlayer(data);
    record["Episode1"]["currExp"] = shot.exp;
    record["Episode1"]["skydriftStage"][0]["failureCount"] = shot.failures;
    FlightScene::Install(data, record);
    ASSERT_TRUE(scene.Load());
    ASSERT_TRUE(scene.RunUntilState(State::GAMEPLAY));
    ASSERT_TRUE(scene.Engine().RunUntil([] { return MainManager::instance()->Ads->IsContentReady(AdInfo::energy_reward); }, 300));
    CScoreManager::Instance()->TempCoins = 14;
    CScoreManager::Instance()->TempMindFlowers = 5;
    CGamePipeLineManager::Instance().SetState(shot.cleared ? State::SUCCESS : State::FAILED);
    scene.RunSeconds(shot.seconds);
    std::string file = "flight-shots/result-" + std::string(shot.name) + "-" + std::to_string(width) + "x1080.png";
    EXPECT_TRUE(scene.Screenshot(file)) << file;
    EXPECT_GT(std::filesystem::file_size(file), 50'000u) << file;
}

INSTANTIATE_TEST_SUITE_P(Results, ResultScreenshotTest,
                         ::testing::Combine(::testing::Values(Shot{"counting", true, 2, 0, 1.25f}, Shot{"stars", true, 2, 0, 3.6f},
                                                              Shot{"clear", true, 2, 0, 6},
                                                              Shot{"levelup", true, 30, 0, 6}, Shot{"failed", false, 10, 2, 3}),
                                            ::testing::Values(1920, 2340)),
                         [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)); });

} // namespace
