// The scene controller with its loading screen from content, loading the content's catalogue scenes
// from a live embedded backend on the virtual clock.
#include "game/app/GameSetting.h"
#include "game/app/Names.h"
#include "LiveManagersTest.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/DownloadOperation.h"
#include "engine/assets/CatalogSceneOperation.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/novel/Playlist.h"
#include "engine/novel/ScriptPlayer.h"

namespace {

struct Sample {
    double time;  // since the Load
    float bar;
    bool cover;   // the loading screen shows
    bool switched;
};

class SceneControllerTest : public LiveManagersTest {
protected:
    // The home is a whole scene of art and music, made afresh in every test: under a sanitizer build
    // that shares the machine with other tests it takes far longer than a placeholder.
    static constexpr std::chrono::seconds kHomeLoadLimit{90};
    void SetUp() override {
        LiveManagersTest::SetUp();
        engine::AssetCatalog::Settings settings;
        settings.cacheFolder = m_cache.Path();
        catalog = &m_engine->AddSystem<engine::AssetCatalog>(settings);
        GameSetting::ADDRESSABLE_BASE_URL = backend.CatalogueUrl();
        catalog->SetLocationTransform(GameSetting::ChangeAddressableBaseUrl);
        ASSERT_TRUE(scene->loadingCanvas && scene->loadingSlider) << "the managers file gives the loading screen";
        m_engine->Scenes().Registry().RegisterBuilder("Start", [](engine::Scene& start) { engine::GameObject::Create("Start", &start); });
        ASSERT_NE(m_engine->Scenes().LoadSceneNow("Start"), nullptr);
    }

    void TearDown() override {
        GameSetting::ADDRESSABLE_BASE_URL.clear();
        LiveManagersTest::TearDown();
    }

    // The key downloaded up front (as the start-up does), so that its load takes only its frames.
    void Predownload(const std::string& key) {
        auto download = catalog->DownloadDependencies({key});
        ASSERT_TRUE(WaitFor([&] { return download->IsDone(); }));
        ASSERT_TRUE(download->Succeeded()) << download->Error();
    }

    bool Loaded(const std::string& key) { return m_engine->Scenes().FindScene(key) != nullptr; }
    bool CoverShown() const { return scene->loadingCanvas->GetGameObject()->ActiveSelf(); }
    float Bar() const { return scene->loadingSlider->Value(); }

    // Frames of `step` seconds from a Load until `key` is active and the cover is gone.
    std::vector<Sample> SampleLoad(const std::string& key, float step) {
        m_engine->SetVirtualFrameSeconds(step);
        const double start = engine::Time::RealtimeSinceStartup();
        scene->Load(SceneType::SCENE, key);
        std::vector<Sample> samples{{0, Bar(), CoverShown(), Loaded(key)}};
        for (int i = 0; i < 200 && (!samples.back().switched || samples.back().cover); ++i) {
            m_engine->Frame();
            samples.push_back({engine::Time::RealtimeSinceStartup() - start, Bar(), CoverShown(), Loaded(key)});
        }
        m_engine->SetVirtualFrameSeconds(1.f / 60);
        return samples;
    }

    static const Sample* First(const std::vector<Sample>& samples, const std::function<bool(const Sample&)>& test) {
        for (const auto& sample : samples)
            if (test(sample)) return &sample;
        return nullptr;
    }

    // Where the 10-second creep towards 0.95 has the bar at a time.
    static float Creep(double time) { return static_cast<float>(0.95 * std::min(time, 10.0) / 10.0); }

    TempFolder m_cache;
    engine::AssetCatalog* catalog = nullptr;
};

} // namespace

TEST_F(SceneControllerTest, AQuickLoadShowsTheBarFillingUpOverHalfToOneAndAHalfSecondsBeforeTheSwitch) {
    Predownload(Names::ADDRESS_EP01_HOME);
    auto samples = SampleLoad(Names::ADDRESS_EP01_HOME, 0.1f);
    ASSERT_TRUE(samples.back().switched && !samples.back().cover) << "home lifts the cover";
    EXPECT_TRUE(samples[0].cover);
    EXPECT_EQ(gnb->CurrentMode(), UI::MAIN);

    const Sample* full = First(samples, [](const Sample& s) { return s.bar >= 0.999f; });
    const Sample* switched = First(samples, [](const Sample& s) { return s.switched; });
    ASSERT_NE(full, nullptr) << "the bar fills up before a quick switch";
    EXPECT_LE(full->time, switched->time);
    // The fill starts where the load ended: the last sample still on the creep.
    const Sample* loaded = nullptr;
    for (const auto& sample : samples)
        if (&sample < full && sample.bar <= Creep(sample.time) + 0.02f) loaded = &sample;
    ASSERT_NE(loaded, nullptr);
    EXPECT_LT(loaded->time, 0.45) << "the load itself takes a few frames";
    EXPECT_GE(full->time - loaded->time, 0.5 - 0.1);
    EXPECT_LE(full->time - loaded->time, 1.5 + 0.1);
    EXPECT_FALSE(scene->IsLoading());
}

TEST_F(SceneControllerTest, ASlowLoadSwitchesRightAfterWithTheBarWhereTheCreepHadIt) {
    Predownload(Names::ADDRESS_EP01_HOME);
    // Frames of 4/3 s: the load's few frames take about 4 s.
    const float step = 4.f / 3.f;
    auto samples = SampleLoad(Names::ADDRESS_EP01_HOME, step);
    const Sample* switched = First(samples, [](const Sample& s) { return s.switched; });
    ASSERT_NE(switched, nullptr);
    EXPECT_GE(switched->time, 3.9) << "a load of about four seconds";
    EXPECT_EQ(First(samples, [](const Sample& s) { return s.bar >= 0.999f; }), nullptr) << "no fill-up after a slow load";
    // Switched in the frame the load ended, with the bar as the creep left it the frame before.
    EXPECT_NEAR(switched->bar, Creep(switched->time - step), 0.01f);
}

TEST_F(SceneControllerTest, AChapterLoadRemembersItsIdAndOpensTheStoryScene) {
    scene->Load(SceneType::Novel, "EP01003");
    EXPECT_EQ(scene->NovelPlayScene(), "EP01003");
    EXPECT_EQ(gnb->CurrentMode(), UI::HIDE);
    ASSERT_TRUE(WaitFor([&] { return Loaded(Names::NOVEL_AVOID) && gnb->CurrentMode() == UI::NOVEL; }));
    EXPECT_FALSE(Loaded("Start")) << "the story scene replaces the current one";
    ASSERT_TRUE(WaitFor([&] { return scene->novelPlayer && scene->novelPlayer->IsPlaying(); }));
    EXPECT_EQ(scene->novelPlayer->Playlist()->Name(), "EP01003") << "the story scene plays the remembered chapter";
    EXPECT_FALSE(CoverShown());
}

TEST_F(SceneControllerTest, AFailingLoadShowsAMessageBoxThatLeadsHome) {
    for (bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "button" : "close");
        LogCapture log;
        scene->Load(SceneType::SCENE, "Assets/Game/3)Scenes/Nowhere");
        ASSERT_TRUE(WaitFor([&] { return gnb->IsMessageBoxShown(); }));
        EXPECT_TRUE(log.HasError("no key 'Assets/Game/3)Scenes/Nowhere'"));
        EXPECT_EQ(gnb->MessageSubject(), "Loading failed");
        EXPECT_FALSE(CoverShown()) << "never left on the loading screen";
        EXPECT_FALSE(scene->IsLoading());
        if (byButton) gnb->OnMsgBtn_Btn1();
        else gnb->OnMsgBtn_Close();
        ASSERT_TRUE(WaitFor([&] { return Loaded(Names::ADDRESS_EP01_HOME) && !CoverShown(); }, kHomeLoadLimit));
        EXPECT_FALSE(gnb->IsMessageBoxShown());
    }
}

TEST_F(SceneControllerTest, ALoadAskedForDuringAnotherIsIgnoredAndThePreviousSceneIsReleased) {
    LogCapture log;
    scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_HOME);
    scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_GAME);
    scene->Load(SceneType::Novel, "EP01001");
    EXPECT_TRUE(log.Has(spdlog::level::warn, "is ignored while 'Assets/Game/3)Scenes/Home' is still loading"));
    ASSERT_TRUE(WaitFor([&] { return Loaded(Names::ADDRESS_EP01_HOME) && !scene->IsLoading(); }, kHomeLoadLimit));
    m_engine->RunFrames(5);
    EXPECT_FALSE(Loaded(Names::ADDRESS_EP01_GAME));
    EXPECT_EQ(scene->NovelPlayScene(), "");

    scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_GAME);
    // The flight scene is the largest to load: a sanitizer build on a busy machine takes a while.
    ASSERT_TRUE(WaitFor([&] { return Loaded(Names::ADDRESS_EP01_GAME) && !scene->IsLoading(); }, std::chrono::seconds(90)));
    EXPECT_FALSE(Loaded(Names::ADDRESS_EP01_HOME));
    ASSERT_TRUE(scene->curr_sceneInstance && scene->temp_sceneInstance);
    EXPECT_EQ(scene->curr_sceneInstance->Key(), Names::ADDRESS_EP01_GAME);
    EXPECT_EQ(scene->temp_sceneInstance->Key(), Names::ADDRESS_EP01_HOME);
    EXPECT_FALSE(scene->temp_sceneInstance->IsValid()) << "the previous scene was released";
}

TEST_F(SceneControllerTest, TownAndMaintenanceLiftTheLoadingCoverToo) {
    StartWithRecord({{"lastJoind", "ep1home"}, {"hasCoins", 1}});
    // Both scenes paint full-screen backdrops as they load: slow in a sanitizer build on a busy machine.
    constexpr auto kPaintingLimit = std::chrono::seconds(120);
    scene->Load(SceneType::SCENE, Names::TOWN);
    ASSERT_TRUE(WaitFor([&] { return Loaded(Names::TOWN) && !CoverShown(); }, kPaintingLimit));
    EXPECT_EQ(gnb->CurrentMode(), UI::TOWN);
    ASSERT_TRUE(WaitForStored([](const nlohmann::json& stored) { return stored["lastJoind"] == "town"; }));

    // The operators' comment, or the scene's own words when the state has none.
    for (const std::string comment : {"Back at noon with new stages.", ""}) {
        firebase->serverState.Comment = comment;
        scene->Load(SceneType::SCENE, Names::SCENE_MAINTENANCE);
        ASSERT_TRUE(WaitFor([&] { return Loaded(Names::SCENE_MAINTENANCE) && !CoverShown() && !scene->IsLoading(); }, kPaintingLimit));
        auto texts = m_engine->Scenes().FindScene(Names::SCENE_MAINTENANCE)->FindRoot("Maintenance")->GetComponentsInChildren<engine::Text>(true);
        const std::string shown = comment.empty() ? "Lumivale is being updated. Please come back a little later." : comment;
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](engine::Text* t) { return t->text == shown; })) << shown;
    }
}
