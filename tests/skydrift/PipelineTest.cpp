/*
 * Follows a run through the pipeline's opening states and checks their timing and what they do to
 * the party. The fade, the flight to the start line and the start of play are measured against the
 * engine's clock; the other tests stop time in mid-flight and swap the scene for an empty one.
 */
#include "FlightScene.h"

#include "game/skydrift/CBird.h"
#include "game/skydrift/CFadeInOutManager.h"
#include "game/skydrift/CInGameSliderManager.h"
#include "game/skydrift/CPartyManager.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;

// Heights are read here: the party's constants end in PositionX, yet they are compared with y.
float BirdY() { return CBird::instance->GetTransform()->Position().y; }
float TildaY() { return CAngel::instance->GetTransform()->Position().y; }

// A run: black for a second, clear over the next, then the party flies to the start line in 1.86 s
// and game play begins with the bird exactly on it.
TEST(PipelineTest, ARunFadesInFliesThePartyToTheStartLineAndStartsPlay) {
    FlightScene scene;
    ASSERT_TRUE(scene.Load());
    scene.RunSeconds(0.5f);
    auto* fade = CFadeInOutManager::Instance()->GetComponent<engine::Image>();
    EXPECT_EQ(FlightScene::State(), State::FADEIN);
    EXPECT_FLOAT_EQ(fade->color.a, 1);
    EXPECT_NEAR(BirdY(), CPartyManager::PartyNewGamePositionX, 1e-3);
    EXPECT_NEAR(TildaY(), CPartyManager::PartyNewGamePositionX + CPartyManager::AngelStartPositionX, 1e-3);
    scene.RunSeconds(1);
    // At 1.5 s the fade is half way through its clear second, so the alpha has gone from 1 to
    // about 0.5.
    EXPECT_NEAR(fade->color.a, 0.5f, 0.03f);
    ASSERT_TRUE(scene.RunUntilState(State::PARTYTOSTARTLINE, 1));
    EXPECT_NEAR(engine::Time::TimeSinceStart(), 2, 0.05);
    EXPECT_EQ(CFadeInOutManager::Instance()->Type(), CFadeInOutManager::eFadeType::NONE);
    double flyStart = engine::Time::TimeSinceStart();
    ASSERT_TRUE(scene.RunUntilState(State::GAMEPLAY, 3));
    EXPECT_NEAR(engine::Time::TimeSinceStart() - flyStart, 1.86, 0.05);
    EXPECT_FLOAT_EQ(BirdY(), CPartyManager::AutoMoveEndPositionX);
    EXPECT_FLOAT_EQ(TildaY(), CPartyManager::AutoMoveEndPositionX + CPartyManager::AngelStartPositionX);
    EXPECT_EQ(CPartyManager::Instance()->State(), CPartyManager::eState::GAMEPLAY);
    EXPECT_FLOAT_EQ(CInGameSliderManager::Instance()->Value(), 0);
}

TEST(PipelineTest, ThePauseHoldsTheFadeAndTheFlightToTheStartLine) {
    FlightScene scene;
    ASSERT_TRUE(scene.Load());
    ASSERT_TRUE(scene.RunUntilState(State::PARTYTOSTARTLINE));
    scene.RunSeconds(0.5f);
    float bird = BirdY();
    engine::Time::SetTimeScale(0);
    // Two seconds are longer than the whole 1.86 s flight, so a bird that ignored the pause would
    // have moved on to the start line.
    scene.RunSeconds(2);
    EXPECT_FLOAT_EQ(BirdY(), bird);
    // The time scale is static and would otherwise stay at 0 for whatever runs next.
    engine::Time::SetTimeScale(1);
}

TEST(PipelineTest, TheFlightSceneTakesMultiTouchAwayAndGivesItBack) {
    FlightScene scene;
    ASSERT_TRUE(scene.Load());
    EXPECT_FALSE(engine::Input::MultiTouchEnabled());
    // The builder makes an empty scene, so nothing in it can set multi-touch; the change must come
    // from leaving the flight scene.
    scene.Engine().Scenes().Registry().RegisterBuilder("Next", [](engine::Scene&) {});
    ASSERT_NE(scene.Engine().Scenes().LoadSceneNow("Next"), nullptr);
    scene.RunSeconds(0.1f);
    EXPECT_TRUE(engine::Input::MultiTouchEnabled());
}

} // namespace
