/*
 * Checks what a collision does to the heroine in flight and which skins she and the spirit show.
 * The fixture pins the random draw and brings a scene to game play; each case then sets the
 * survival chance or the shield, puts enemies on top of her and reads the pipeline state. The skin
 * tests use scenes of their own: one looks up every worn skin of the game data, the other installs
 * a record before loading and looks at which skin objects are active.
 */
#include "FlightScene.h"
#include "tests/support/LogCapture.h"

#include "game/skydrift/CAngel.h"
#include "game/skydrift/CBird.h"
#include "game/skydrift/CEnemyBase.h"
#include "game/skydrift/CPartyManager.h"
#include "game/skydrift/CResultPopup.h"
#include "game/skydrift/SkinItem.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;

class HeroineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The draw is fixed halfway between the chances 0 and 1 that the tests set, so the outcome
        // hangs on SetChance and not on luck.
        CAngel::RandomValue = [] { return 0.5f; };
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
        // scene in game play.
        ASSERT_TRUE(m_scene.Load());
        ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY));
    }
    // Only the first entry of the level parameters is changed, and it has to be set before the hit
    // it is meant for.
    void SetChance(float chance) { CDataManager::Instance()->cLevelParams[0].collisionSurviveChances = chance; }
    // An enemy made where the heroine is: it touches her in the next physics step.
    engine::Ref<CEnemyBase> Hit() {
        engine::Vec3 at = CAngel::instance->GetTransform()->Position();
        engine::GameObject* made = engine::Instantiate("Skydrift/Obstacles/Gloom", at, 90);
        // Callers test the returned reference: it is false once the enemy is gone, which is how a
        // test sees that the hit used it up.
        engine::Ref<CEnemyBase> enemy = made ? made->GetComponent<CEnemyBase>() : nullptr;
        m_scene.RunSeconds(0.05f);
        return enemy;
    }
    FlightScene m_scene;
};

TEST_F(HeroineTest, WithNoChanceTheFirstHitEndsTheRun) {
    SetChance(0);
    Hit();
    EXPECT_EQ(FlightScene::State(), State::FAILED);
    EXPECT_EQ(CPartyManager::Instance()->State(), CPartyManager::eState::FAILED);
    EXPECT_TRUE(CResultPopup::Instance()->IsShown());
}

// The chance is drawn once a run: the first hit sets collisionChancesChecked, so the second one
// ends the run even at a chance of 1.
TEST_F(HeroineTest, WithACertainChanceTheFirstHitIsSurvivedAndTheSecondIsNot) {
    SetChance(1);
    engine::Ref<CEnemyBase> first = Hit();
    EXPECT_EQ(FlightScene::State(), State::GAMEPLAY);
    EXPECT_FALSE(first);
    EXPECT_TRUE(CAngel::instance->collisionChancesChecked);
    Hit();
    EXPECT_EQ(FlightScene::State(), State::FAILED);
}

TEST_F(HeroineTest, TheShieldAbsorbsEveryHitForHalfASecondThenLeavesTheChance) {
    // With no chance to survive, only the shield can keep the run going.
    SetChance(0);
    CGameManager::Instance()->shieldEquiped = true;
    CAngel* tilda = CAngel::instance;
    // Game play has already begun when the flag is set, so the test itself asks the heroine to
    // look for the shield.
    tilda->CheckForShield();
    ASSERT_TRUE(tilda->shield->ActiveSelf());
    EXPECT_FALSE(Hit());
    // The first hit took 0.05 s, so the second lands about 0.35 s after the shield was first
    // struck, within its half second.
    m_scene.RunSeconds(0.3f);
    EXPECT_FALSE(Hit());
    EXPECT_EQ(FlightScene::State(), State::GAMEPLAY);
    EXPECT_TRUE(tilda->hideShieldStarted);
    // By now about 0.6 s have passed since the first hit (0.05 + 0.3 + 0.05 + 0.2), so the shield
    // is used up and the next hit meets the chance of 0.
    m_scene.RunSeconds(0.2f);
    EXPECT_FALSE(CGameManager::Instance()->shieldEquiped);
    EXPECT_FALSE(tilda->shield->ActiveSelf());
    EXPECT_TRUE(tilda->shieldDestruction->ActiveSelf());
    Hit();
    EXPECT_EQ(FlightScene::State(), State::FAILED);
}

TEST_F(HeroineTest, ANewRunGivesTheChanceAndAFreshShieldAgain) {
    SetChance(1);
    CAngel* tilda = CAngel::instance;
    tilda->StartShieldDuration();
    Hit();
    // The first hit spent the chance, so this one fails the run and opens the way to a retry.
    Hit();
    ASSERT_EQ(FlightScene::State(), State::FAILED);
    CResultPopup::Instance()->OnRetryBtnClicked();
    // Both flags are read before another frame runs: the retry itself clears them, not the flight
    // that follows.
    EXPECT_FALSE(tilda->collisionChancesChecked);
    EXPECT_FALSE(tilda->hideShieldStarted);
    ASSERT_TRUE(m_scene.RunUntilState(State::GAMEPLAY));
    Hit();
    EXPECT_EQ(FlightScene::State(), State::GAMEPLAY);
}

// Every heroine and spirit skin of the game data is drawn in flight, and an id nobody knows still
// shows the default rather than an invisible heroine.
TEST(PartySkinsTest, EverySkinOfTheGameDataHasItsFlightPictures) {
    FlightScene scene;
    ASSERT_TRUE(scene.Load());
    nlohmann::json data = FlightScene::GameData();
    for (const auto& skin : data["Config_Episode1"]["SkinList"]) {
        std::string part = skin["part"], id = skin["id"];
        // Backgrounds are not worn by either character, so neither list of skin items has to hold
        // them.
        if (part == "Background") continue;
        // Dress, accessory and effect are looked up on the heroine, all remaining parts on the
        // bird.
        bool tilda = part == "Dress" || part == "Accessory" || part == "Effect";
        const auto& items = tilda ? CAngel::instance->skinItems : CBird::instance->skinItems;
        auto objects = SkinItem::ObjectsByName(items, id);
        // An id without objects would leave the inner loop with nothing to check and pass
        // unnoticed, so it stops the test here.
        ASSERT_FALSE(objects.empty()) << id;
        for (engine::GameObject* object : objects) {
            auto* renderer = object->GetComponent<engine::SpriteRenderer>();
            ASSERT_NE(renderer, nullptr) << id;
            EXPECT_TRUE(engine::SpriteLibrary::Instance().Has(renderer->sprite.Name())) << id << ": " << renderer->sprite.Name();
        }
    }
}

TEST(PartySkinsTest, ThePlayersSkinsAreWornAndAnUnknownDressFallsBackToTheDefault) {
    // The capture starts before the scene loads, as the warning about the unknown dress is logged
    // while the skins are put on.
    LogCapture log;
    FlightScene scene;
    nlohmann::json data = FlightScene::GameData();
    nlohmann::json record = FlightScene::NewPlayer(data);
    record["Episode1"]["EquipedSkinTildaDress"] = "Ep01_Dress999";
    record["Episode1"]["EquipedSkinTildaAccessory"] = "Ep01_Accessory003_T4";
    record["Episode1"]["EquipedSkinSpiritBody"] = "Ep01_Spirit004_T3";
    record["Episode1"]["EquipedSkinSpiritAura"] = "Ep01_Aura000_T3";
    FlightScene::Install(data, record);
    ASSERT_TRUE(scene.Load());
    // Looks at the first object of a skin only; an id without objects counts as not shown.
    auto shown = [](const std::vector<engine::Ref<SkinItem>>& items, const char* id) {
        auto objects = SkinItem::ObjectsByName(items, id);
        return !objects.empty() && objects.front()->ActiveSelf();
    };
    EXPECT_TRUE(shown(CAngel::instance->skinItems, "Ep01_Dress000_T0"));
    EXPECT_TRUE(shown(CAngel::instance->skinItems, "Ep01_Accessory003_T4"));
    EXPECT_FALSE(shown(CAngel::instance->skinItems, "Ep01_Effect001_T4"));
    EXPECT_TRUE(shown(CBird::instance->skinItems, "Ep01_Spirit004_T3"));
    EXPECT_TRUE(shown(CBird::instance->skinItems, "Ep01_Aura000_T3"));
    // The default spirit has to be hidden when another is worn, or both would be drawn at once.
    EXPECT_FALSE(shown(CBird::instance->skinItems, "Ep01_Spirit000_T0"));
    EXPECT_TRUE(log.Has(spdlog::level::warn, "Dress: 'Ep01_Dress999' has no skin"));
}

} // namespace
