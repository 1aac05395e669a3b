/*
 * Checks how cameras, scrolling background layers and the star effect behave inside a loaded
 * flight scene. A test builds a FlightScene, loads it and then reads the managers through their
 * Instance() calls, so a manager may be used once Load has succeeded. The world lies on its side:
 * the screen's horizontal runs along world y for the field, while the background layers scroll
 * along their own x. Some tests call the managers directly, others run frames on the virtual
 * clock.
 */
#include "FlightScene.h"
#include "tests/support/LogCapture.h"

#include "game/skydrift/CBackgroundObject.h"
#include "game/skydrift/CCameraManager.h"
#include "game/skydrift/CEffectManager.h"
#include "game/skydrift/CInGameSliderManager.h"
#include "game/skydrift/CMapObjManager.h"
#include "game/skydrift/CStarTail.h"
#include "game/skydrift/ExtensionMethods.h"

#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {

using namespace Skydrift;
using State = CGamePipeLineManager::eState;

// One screen size with what it must give. The field is 108 units high at each size, so its width
// is 108 * width / height: 2340 x 1080 gives 234.
struct ScreenCase {
    int width, height;
    float mainCamWidth, cameraWidth;
    std::size_t tilesPerLayer;
};

// Holds no scene, because the screen size is a constructor argument of FlightScene and comes from
// the parameter.
class ScreenShapeTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenShapeTest, TheFieldAndTheBackgroundFollowTheScreensShape) {
    const ScreenCase& c = GetParam();
    FlightScene scene(c.width, c.height);
    ASSERT_TRUE(scene.Load());
    CCameraManager* cameras = CCameraManager::Instance();
    EXPECT_NEAR(cameras->MainCamWidth(), c.mainCamWidth, 1e-3);
    EXPECT_NEAR(cameras->CameraWidth(), c.cameraWidth, 1e-2);
    EXPECT_FLOAT_EQ(cameras->MainCamHeight(), 54);
    EXPECT_FLOAT_EQ(cameras->MainCamera()->orthographicSize, 54);
    // Half the view's width along y puts the left edge of the screen at world y 0: for 1920 x 1080
    // the anchor sits at 96 and the view spans 0 to 192.
    EXPECT_NEAR(cameras->m_MainCamAnchor->Position().y, c.mainCamWidth / 2, 1e-3);
    for (const auto& tiles : cameras->Background()->m_Objects) EXPECT_EQ(tiles.size(), c.tilesPerLayer);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenShapeTest,
                         ::testing::Values(ScreenCase{1440, 1080, 144, 1440, 3}, ScreenCase{1920, 1080, 192, 1920, 3},
                                           ScreenCase{2340, 1080, 234, 2340, 4}));

// The speeds are replaced on a detached copy before Init reads it as the default, so Init runs
// here a second time after Load. Three speeds against five layer cameras must leave cameras 0 to 2
// on and 3 and 4 off.
TEST(CameraTest, ABackgroundOfThreeLayersLeavesTheLastTwoLayerCamerasOff) {
    FlightScene scene;
    ASSERT_TRUE(scene.Load());
    CCameraManager* cameras = CCameraManager::Instance();
    std::unique_ptr<engine::GameObject> background = engine::TemplateLibrary::Instance().CreateDetached("Skydrift/Backgrounds/Default");
    ASSERT_NE(background, nullptr);
    background->GetComponent<CMapObjManager>()->bGLayerSpeeds = {0, 0.5f, 1.2f};
    cameras->defaultBGObject = background.get();
    cameras->Init();
    std::vector<bool> active;
    // The search includes inactive objects; without true the cameras that were switched off would
    // not be found and the result would be a null pointer.
    for (auto& anchor : cameras->m_Anchors) active.push_back(anchor->GetComponentInChildren<engine::Camera>(true)->GetGameObject()->ActiveSelf());
    EXPECT_EQ(active, (std::vector<bool>{true, true, true, false, false}));
}

// A zoom of 1.2 scales a moving layer's half height from 54 to 54 * 1.2 = 64.8, and the field's by
// half the growth, 54 * 1.1 = 59.4. Each anchor shifts by the extra half height to hold the bottom
// edge: the layer goes up 10.8 in y, and the field goes -5.4 in x, because screen up is -x there
// and -5.4 + 59.4 is again 54.
TEST(CameraTest, TheBombZoomGrowsTheMovingLayersAndHalfAsMuchTheFieldKeepingTheirBottomEdges) {
    FlightScene scene;
    ASSERT_TRUE(scene.Load());
    CCameraManager* cameras = CCameraManager::Instance();
    cameras->BombFirstAnimationCallback(1.2f);
    EXPECT_NEAR(cameras->MainCamera()->orthographicSize, 59.4f, 1e-3);
    EXPECT_NEAR(cameras->m_MainCamAnchor->Position().x, -5.4f, 1e-3);
    auto layer = [&](int i) { return cameras->m_Anchors[i]->GetComponentInChildren<engine::Camera>(true); };
    EXPECT_FLOAT_EQ(layer(0)->orthographicSize, 54);  // the still sky
    EXPECT_NEAR(layer(3)->orthographicSize, 64.8f, 1e-3);
    EXPECT_NEAR(cameras->m_Anchors[3]->Position().y, 10.8f, 1e-3);
    // A zoom of 1 must bring back the starting size and place, so the callback has to work from
    // fixed base values and not add to the last zoom.
    cameras->BombFirstAnimationCallback(1);
    EXPECT_NEAR(cameras->MainCamera()->orthographicSize, 54, 1e-3);
    EXPECT_NEAR(cameras->m_MainCamAnchor->Position().x, 0, 1e-3);
}

// While the background scrolls (as game play's tick scrolls it, 25 units a second), every layer's
// tiles lie end to end and cover its camera's view, with the tile that left the view on the left
// moved to the right end.
TEST(BackgroundTest, TilesAreRecycledFromTheLeftEndToTheRightAndAlwaysCoverTheView) {
    FlightScene scene(2340, 1080);
    ASSERT_TRUE(scene.Load());
    scene.RunSeconds(0.1f);  // the new run lines the tiles up
    CCameraManager* cameras = CCameraManager::Instance();
    CMapObjManager* map = cameras->Background();
    // Keeps hold of this one tile, since front() names another tile once the first has been moved
    // to the right end.
    engine::Ref<CBackgroundObject> firstNear = map->m_Objects[3].front();
    // 1200 frames of 25 / 60 units scroll 500 units in all, before a layer's own speed is applied.
    // The checks run after both calls in every frame, so a gap of a single frame would fail.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        cameras->Tick(25.f / 60);
        map->CalObjectnScreen();
        for (std::size_t i = 0; i < map->m_Objects.size(); ++i) {
            const auto& tiles = map->m_Objects[i];
            float left = tiles.front()->GetTransform()->Position().x;
            for (std::size_t k = 1; k < tiles.size(); ++k)
                ASSERT_NEAR(tiles[k]->GetTransform()->Position().x, left + tiles[0]->customWidth * k, 1e-2) << "layer " << i;
            // Each layer is measured against its own camera, with a hundredth of a unit allowed
            // for float error that builds up over the frames.
            float view = cameras->m_Anchors[i]->GetComponentInChildren<engine::Camera>()->GetTransform()->Position().x;
            ASSERT_LE(left, view - cameras->MainCamHalfWidth() + 1e-2) << "layer " << i << " frame " << frame;
            ASSERT_GE(left + tiles[0]->customWidth * tiles.size(), view + cameras->MainCamHalfWidth() - 1e-2) << "layer " << i;
        }
    }
    // 600 units of the near layer went by: its first tile has moved on to the right, no tile was added.
    EXPECT_GT(firstNear->Left(), 0);
    // Still the 4 tiles per layer that a 2340 x 1080 screen starts with.
    EXPECT_EQ(map->m_Objects[3].size(), 4u);
}

// Each skin gets a fresh scene, and the record goes in before Load so that the skin is known when
// the background is made. The log capture is declared ahead of the scene, so it also outlives it.
// The warning is checked both ways: present for the unknown skin, absent for the two known ones.
TEST(BackgroundTest, EachBackgroundSkinShowsItsOwnBackgroundAndAnUnknownOneTheDefault) {
    nlohmann::json data = FlightScene::GameData();
    for (const char* skin : {"Ep01_Background000_T0", "Ep01_Background003_T3", "Ep01_Background999"}) {
        LogCapture log;
        FlightScene scene;
        nlohmann::json record = FlightScene::NewPlayer(data);
        record["Episode1"]["EquipedSkinBackground"] = skin;
        FlightScene::Install(data, record);
        ASSERT_TRUE(scene.Load());
        auto* near = CCameraManager::Instance()->Background()->m_Objects[3].front()->GetComponent<engine::SpriteRenderer>();
        bool known = std::string(skin) != "Ep01_Background999";
        EXPECT_EQ(near->sprite.Name(), known ? std::string("flight/bg/") + skin + "/near" : "flight/bg/default/near");
        EXPECT_EQ(log.Has(spdlog::level::warn, "has no background"), !known) << skin;
    }
}

// A star flown from Tilda to the progress bar: on the canvas where she is, at the bar a second later,
// then its burst at the goal, the callback, and it is gone.
TEST(EffectsTest, AStarTailFliesFromTheGameWorldToItsGoalAndBurstsThere) {
    FlightScene scene;
    ASSERT_TRUE(scene.Load());
    ASSERT_TRUE(scene.RunUntilState(State::GAMEPLAY));
    engine::Transform* goal = CInGameSliderManager::Instance()->GetTransform();
    bool arrived = false;
    CEffectManager::Instance()->CreateStarTailInGame(CAngel::instance->GetTransform(), goal, [&] { arrived = true; });
    CStarTail* tail = engine::GameObject::FindObjectOfType<CStarTail>();
    ASSERT_NE(tail, nullptr);
    engine::Vec2 start = ExtensionMethods::ToUiValue(CAngel::instance->GetTransform()->Position());
    EXPECT_EQ(tail->GetComponent<engine::RectTransform>()->anchoredPosition.x, start.x);
    // Half a second is 30 frames and the next step 36, so the second check falls at 1.1 seconds,
    // just past the one-second flight. The tail object is gone by then, so its pointer must not be
    // used again.
    scene.RunSeconds(0.5f);
    EXPECT_FALSE(arrived);
    scene.RunSeconds(0.6f);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<CStarTail>(), nullptr);
    bool burst = false;
    // rfind with position 0 matches at the start of the name alone, so this is a prefix test that
    // accepts whatever follows StarGain.
    for (std::size_t i = 0; i < goal->ChildCount(); ++i) burst = burst || goal->GetChild(i)->GetGameObject()->Name().rfind("StarGain", 0) == 0;
    EXPECT_TRUE(burst);
}

} // namespace
