// The story scene as the game opens it, with the managers, a live embedded backend and the catalogue,
// over short chapters of a novel folder of its own: what follows a chapter (the flight game or home,
// the song minigame and its time limit), the chapter that cannot start, ExitDialogue, and a second
// controller; and the stand-alone scene that brings the engine up before the game.
#include "LiveManagersTest.h"

#include "game/app/GameSetting.h"
#include "game/app/Names.h"
#include "game/story/SceneScript_Avoid.h"
#include "game/story/SceneScript_InitializeNovel.h"

#include "engine/ads/AdService.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/novel/NovelEngine.h"
#include "engine/platform/SettingsStore.h"

#include <fstream>

namespace {

class StorySceneTest : public LiveManagersTest {
protected:
    // The home is a whole scene of art and music, made afresh in every test: under a sanitizer build that
    // shares the machine with other tests it takes far longer than a placeholder.
    static constexpr std::chrono::seconds kHomeLoadLimit{90};

    void SetUp() override {
        // No ad fills unless a test asks for one, so what follows a chapter comes at once.
        engine::SettingsStore::Device().SetString(engine::AdService::kModeSetting, "nofill");
        LiveManagersTest::SetUp();
        engine::AssetCatalog::Settings settings;
        settings.cacheFolder = m_cache.Path();
        m_engine->AddSystem<engine::AssetCatalog>(settings).SetLocationTransform(GameSetting::ChangeAddressableBaseUrl);
        GameSetting::ADDRESSABLE_BASE_URL = backend.CatalogueUrl();
        Write("cast.json", R"({"characters": {"picco": {"name": "Picco", "color": "#6fb0de"}}, "backgrounds": {}})");
        Write("Scripts/EP01007.novel", "picco: A short chapter.\npicco: The end.\n");
        Write("Scripts/EP01003.novel", "picco: Sing with me.\n");
        Write("Scripts/EP01011.novel", "picco: Time to go.\n@ExitDialogue\npicco: Never said.\n");
        engine::novel::NovelEngine::Get().SetFolder(m_novel.Path());
        m_engine->Scenes().Registry().RegisterBuilder("Start", [](engine::Scene& start) { engine::GameObject::Create("Start", &start); });
        ASSERT_NE(m_engine->Scenes().LoadSceneNow("Start"), nullptr);
    }

    void TearDown() override {
        GameSetting::ADDRESSABLE_BASE_URL.clear();
        engine::SettingsStore::Device().DeleteKey("ppStoryBefore");
        engine::SettingsStore::Device().DeleteKey(engine::AdService::kModeSetting);
        LiveManagersTest::TearDown();
    }

    void Write(const std::string& relative, const std::string& text) {
        const auto path = m_novel.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    bool Loaded(const std::string& key) { return m_engine->Scenes().FindScene(key) != nullptr; }

    // Opens the chapter and reads it, a tap each frame, to its end. The chapter's scene comes only
    // once the scene before it (a home, in some cases) has been released, so it gets the home's limit.
    void ReadChapter(const std::string& chapter) {
        scene->Load(SceneType::Novel, chapter);
        ASSERT_TRUE(WaitFor([&] { return scene->novelPlayer && scene->novelPlayer->IsPlaying(); }, kHomeLoadLimit)) << chapter;
        auto* player = scene->novelPlayer;
        ASSERT_TRUE(WaitFor([&] {
            player->Advance();
            return !player->IsPlaying() && !player->IsHalted();
        }));
    }

    TempFolder m_cache;
    TempFolder m_novel;
};

TEST_F(StorySceneTest, AfterTheChapterThePlayerGoesBackWhereTheyCameFrom) {
    struct Case {
        const char* storyBefore;
        std::int64_t energy;
        const char* next;
        bool spends;
    };
    // The flight comes last: its scene writes the record as its run starts, which would race the next
    // case's write of the record behind the game's back.
    for (const Case c : {Case{"ep1Game", 0, Names::ADDRESS_EP01_HOME, false}, Case{"ep1Home", 50, Names::ADDRESS_EP01_HOME, false},
                         Case{"", 50, Names::ADDRESS_EP01_HOME, false}, Case{"ep1Game", 50, Names::ADDRESS_EP01_GAME, true}}) {
        SCOPED_TRACE(testing::Message() << "'" << c.storyBefore << "' with " << c.energy << " energy");
        const nlohmann::json record = {{"currEnergy", c.energy}, {"maxEnergy", 50}, {"currEpisode", 1}, {"Episode1", {{"lastGameNo", 1}}}};
        if (uid.empty()) StartWithRecord(record);
        else ops.Set(RecordPath(), record);
        ASSERT_TRUE(WaitFor([&] { return user->Data && user->Data->currEnergy == c.energy; }));
        engine::SettingsStore::Device().SetString("ppStoryBefore", c.storyBefore);

        ReadChapter("EP01007");
        ASSERT_TRUE(WaitFor([&] { return Loaded(c.next) && !scene->IsLoading(); }, kHomeLoadLimit));
        EXPECT_EQ(user->Data->currEnergy, c.spends ? c.energy - GameSetting::Game_ReqEnergy : c.energy);
        // The engine is up before the scene starts, so the chapter plays at once and the scene's own label
        // comes last: back home, the home's label follows it, and the flight game names its new run.
        const std::string next = c.next;
        EXPECT_EQ(GameSetting::UserLocal, next == Names::ADDRESS_EP01_HOME ? "Ep01 Home"
                                          : next == Names::ADDRESS_EP01_GAME ? "Skydrift Stage 1 InitForNewGame"
                                                                             : "Ep01 Story");
        EXPECT_FALSE(engine::novel::NovelEngine::Get().Root()->ActiveSelf()) << "the story is put away";
    }
}

TEST_F(StorySceneTest, TheSingingChapterEndsWhenItsMinigameSkipsOrAfterNinetySeconds) {
    for (bool skips : {true, false}) {
        SCOPED_TRACE(skips ? "skipped after 5 s" : "never skipped");
        ReadChapter("EP01003");
        ASSERT_TRUE(WaitFor([&] { return Loaded(Names::ADDRESS_EP01_MINIGAME_SINGING); }));
        const double loadedAt = engine::Time::RealtimeSinceStartup();
        m_engine->SetVirtualFrameSeconds(0.25f);
        if (skips) {
            WaitFor([&] { return engine::Time::RealtimeSinceStartup() > loadedAt + 5; });
            ASSERT_TRUE(SceneScript_Avoid::instance());
            SceneScript_Avoid::instance()->OnSkipMinigame();
        }
        ASSERT_TRUE(WaitFor([&] { return scene->IsLoading() || Loaded(Names::ADDRESS_EP01_HOME); }, std::chrono::seconds(30)));
        const double leftAfter = engine::Time::RealtimeSinceStartup() - loadedAt;
        m_engine->SetVirtualFrameSeconds(1.f / 60);
        if (skips) EXPECT_LT(leftAfter, 6);
        else EXPECT_NEAR(leftAfter, 90, 1);
        ASSERT_TRUE(WaitFor([&] { return Loaded(Names::ADDRESS_EP01_HOME) && !scene->IsLoading(); }, kHomeLoadLimit));
    }
}

TEST_F(StorySceneTest, AChapterThatCannotStartSaysSoAndLeadsHome) {
    for (bool brokenEngine : {true, false}) {
        SCOPED_TRACE(brokenEngine ? "the engine never comes up" : "the script is missing");
        LogCapture log;
        const std::string cast = brokenEngine ? "{\"characters\": 3}" : R"({"characters": {"picco": {"name": "Picco"}}, "backgrounds": {}})";
        Write("cast.json", cast);
        m_engine->SetVirtualFrameSeconds(0.5f);
        scene->Load(SceneType::Novel, brokenEngine ? "EP01007" : "EP01999");
        ASSERT_TRUE(WaitFor([&] { return gnb->IsMessageBoxShown(); }));
        m_engine->SetVirtualFrameSeconds(1.f / 60);
        EXPECT_EQ(gnb->MessageSubject(), "Story unavailable");
        EXPECT_TRUE(log.HasError(brokenEngine ? "did not start" : "EP01999"));
        gnb->OnMsgBtn_Btn1();
        ASSERT_TRUE(WaitFor([&] { return Loaded(Names::ADDRESS_EP01_HOME) && !scene->IsLoading(); }, kHomeLoadLimit));
    }
}

TEST_F(StorySceneTest, ExitDialogueEndsTheChapter) {
    scene->Load(SceneType::Novel, "EP01011");
    ASSERT_TRUE(WaitFor([&] { return scene->novelPlayer && scene->novelPlayer->IsPlaying(); }));
    bool neverSaid = true;
    ASSERT_TRUE(WaitFor([&] {
        if (auto* player = scene->novelPlayer) {
            if (player->Line() && player->Line()->text == "Never said.") neverSaid = false;
            player->Advance();
        }
        return Loaded(Names::ADDRESS_EP01_HOME) && !scene->IsLoading();
    }, kHomeLoadLimit));
    EXPECT_TRUE(neverSaid);
}

TEST_F(StorySceneTest, ASecondControllerDestroysItselfAndTheFirstKeepsTheInstance) {
    scene->Load(SceneType::Novel, "EP01007");
    ASSERT_TRUE(WaitFor([&] { return SceneScript_Avoid::instance() != nullptr; }));
    SceneScript_Avoid* first = SceneScript_Avoid::instance().Get();
    auto* second = engine::GameObject::Create("Second")->AddComponent<SceneScript_Avoid>();
    engine::Ref<SceneScript_Avoid> secondRef = second;
    m_engine->Frame();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(SceneScript_Avoid::instance().Get(), first);
}

} // namespace

namespace {

class InitializeNovelSceneTest : public LiveManagersTest {
protected:
    void TearDown() override {
        GameSetting::ADDRESSABLE_BASE_URL.clear();
        LiveManagersTest::TearDown();
    }

    TempFolder m_cache;
};

// The asset address is readable before any sign-in (the start-up reads it first thing), so this
// scene, which runs before one, finds it and brings the engine up.
TEST_F(InitializeNovelSceneTest, BeforeAnySignInItReadsTheAssetAddressAndStartsTheEngine) {
    LogCapture log;
    const std::string next = m_engine->Scenes().Registry().KeyAt(1).value_or("");
    m_engine->Scenes().Registry().RegisterBuilder(next, [](engine::Scene& scene) { engine::GameObject::Create("Next", &scene); });
    engine::AssetCatalog::Settings settings;
    settings.cacheFolder = m_cache.Path();
    m_engine->AddSystem<engine::AssetCatalog>(settings);
    auto* script = engine::GameObject::Create("InitializeNovel")->AddComponent<SceneScript_InitializeNovel>();
    script->Android_AddressableVersion = 1;
    ASSERT_TRUE(WaitFor([&] { return m_engine->Scenes().FindScene(next) != nullptr; }));
    EXPECT_FALSE(log.HasError("the remote asset address could not be read"));
    EXPECT_FALSE(GameSetting::ADDRESSABLE_BASE_URL.empty());
    EXPECT_TRUE(engine::novel::NovelEngine::Get().IsInitialized());
}

} // namespace
