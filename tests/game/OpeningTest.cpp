// The opening scene plays its film while the first scene downloads; its skip button waits for the
// download to end.
#include "game/app/Names.h"
#include "game/app/SceneScript_First.h"
#include "game/app/SceneScript_Opening.h"
#include "GameManagers.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/MediaComponents.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

// Plays the opening film beside a first scene whose download flag is set by hand, so both states
// of the skip button can be tried without a real download. The opening is loaded additively
// because a replacing load would take away the object that holds the flag. While the flag is set
// the film runs and the button stays hidden.
TEST(OpeningTest, TheFilmPlaysAndCanBeSkippedOnlyOnceTheDownloadIsDone) {
    engine::Engine engine;
    engine.Scenes().CreateScene("First");
    ASSERT_NE(GameManagers::Load().main, nullptr);
    engine::RegisterMediaComponents();
    auto* first = engine::GameObject::Create("First")->AddComponent<SceneScript_First>();
    first->SetEnabled(false);  // only its download flag is wanted here
    first->isPredownloading = true;

    ASSERT_NE(engine.Scenes().LoadSceneNow(Names::OPENING_SCENE, engine::LoadSceneMode::Additive), nullptr);
    const auto& opening = SceneScript_Opening::instance();
    ASSERT_TRUE(opening && opening->film && opening->stSkip);
    engine.RunFrames(60);
    EXPECT_TRUE(opening->film->IsPlaying());
    EXPECT_GT(opening->film->Length(), 10.f) << "a film, not a still";
    EXPECT_FALSE(opening->stSkip->ActiveSelf()) << "no skipping while the download runs";
    EXPECT_FALSE(opening->IsFinished());

    first->isPredownloading = false;
    // The scene notices the cleared flag during a frame, and the press likewise takes one more
    // before the film counts as finished, with Skipped as its end reason.
    engine.Frame();
    ASSERT_TRUE(opening->stSkip->ActiveSelf());
    opening->stSkip->GetComponent<engine::Button>()->Press();
    engine.Frame();
    EXPECT_TRUE(opening->IsFinished());
    EXPECT_EQ(opening->film->LastEndReason(), engine::VideoPlayer::EndReason::Skipped);
}
