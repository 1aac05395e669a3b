/*
 * Plays the flight scene once for every pairing of a look and a screen width and saves one frame
 * of it as a PNG. Looks that name a background skin get a player record with their skins written
 * into it, installed before the scene loads; the others load without one. The scene then runs to
 * game play and on for the look's own number of seconds before the picture is taken. The checks
 * only establish that a file of some size was written, so judging the picture is left to a person.
 */
#include "FlightScene.h"

#include "game/app/GameSetting.h"

#include <filesystem>

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;

struct Look {
    const char* name;
    const char* background;  // a background skin; empty for the built-in stage data, "endless" for endless mode
    const char* dress;
    const char* accessory;
    const char* spirit;
    const char* aura;
    const char* effect = "";
    bool tutorial = false;
    float seconds = 7.2f;  // into game play: the first balloon in her way is near
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Look;
// a failing case then shows its name instead of raw bytes.
void PrintTo(const Look& look, std::ostream* out) { *out << look.name; }

// A frame of a run at 1920 x 1080 and at 19.5:9 for every background, each with other skins worn,
// written to flight-shots/ beside the test program for a person to look at.
class FlightScreenshotTest : public ::testing::TestWithParam<std::tuple<Look, int>> {};

TEST_P(FlightScreenshotTest, AFrameOfARunIsDrawn) {
    const auto& [look, width] = GetParam();
    FlightScene scene(width, 1080);
    std::string background = look.background;
    // The flag is static and outlives the scene, so every case sets it, to true or false, before
    // Load.
    GameSetting::IsEp1_Game_EndlessMode = background == "endless";
    if (!background.empty() && background != "endless") {
        nlohmann::json data = FlightScene::GameData();
        nlohmann::json record = FlightScene::NewPlayer(data);
        auto& episode = record["Episode1"];
        episode["EquipedSkinBackground"] = background;
        episode["EquipedSkinTildaDress"] = look.dress;
        episode["EquipedSkinTildaAccessory"] = look.accessory;
        episode["EquipedSkinSpiritBody"] = look.spirit;
        episode["EquipedSkinSpiritAura"] = look.aura;
        episode["EquipedSkinTildaEffect"] = look.effect;
        episode["IsTutorial"] = look.tutorial;
        FlightScene::Install(data, record);
    }
    ASSERT_TRUE(scene.Load());
    ASSERT_TRUE(scene.RunUntilState(State::GAMEPLAY));
    scene.RunSeconds(look.seconds);
    std::string file = "flight-shots/" + std::string(look.name) + "-" + std::to_string(width) + "x1080.png";
    // The result is kept and checked later, so that the endless flag is already back to false when
    // the checks run.
    const bool written = scene.Screenshot(file);
    GameSetting::IsEp1_Game_EndlessMode = false;
    EXPECT_TRUE(written) << file;
    // file_size throws when the file does not exist, which also fails the case.
    EXPECT_GT(std::filesystem::file_size(file), 50'000u) << file;  // a painted sky, not an empty frame
}

// Eight looks times two widths make 16 cases; 2340 x 1080 is the 19.5:9 screen. The last argument
// names them, such as city_2340, so a look's name must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Backgrounds, FlightScreenshotTest,
    ::testing::Combine(::testing::Values(Look{"default", "", "", "", "", ""}, Look{"endless", "endless", "", "", "", ""},
                                         Look{"city", "Ep01_Background000_T0", "Ep01_Dress001_T2", "", "Ep01_Spirit002_T2", ""},
                                         Look{"dusk", "Ep01_Background001_T1", "Ep01_Dress002_T2", "Ep01_Accessory003_T4", "Ep01_Spirit003_T2", "Ep01_Aura000_T3"},
                                         Look{"heart", "Ep01_Background002_T2", "Ep01_Dress004_T4", "Ep01_Accessory002_T3", "Ep01_Spirit001_T3", ""},
                                         Look{"subway", "Ep01_Background003_T3", "Ep01_Dress003_T3", "Ep01_Accessory001_T3", "Ep01_Spirit004_T3", "Ep01_Aura000_T3"},
                                         Look{"magic", "Ep01_Background004_T4", "Ep01_Dress005_T3", "", "Ep01_Spirit005_T4", "Ep01_Aura000_T3", "Ep01_Effect001_T4"},
                                         Look{"tutorial", "Ep01_Background000_T0", "Ep01_Dress000_T0", "", "Ep01_Spirit000_T0", "", "", true, 4.5f}),
                       ::testing::Values(1920, 2340)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param)); });

} // namespace
