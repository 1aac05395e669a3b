/*
 * Takes one story chapter from opening to leaving in a single long task launched by Start. The
 * task initializes the novel engine, plays the chapter, waits until it has ended, runs the timed
 * minigame that two chapters have, resets the engine and leaves, by way of an ad when one is
 * ready. If the engine or the chapter does not start within the limit, a message box leads home
 * instead. The task polls shared state: the scene controller's novelPlayer and the flags set by
 * OnExitDialogue, OnSkipMinigame and a failed Act_PlayNovel.
 */
#include "game/story/SceneScript_Avoid.h"

#include "game/app/Ctrl_Ads.h"
#include "game/app/Ctrl_Scene.h"
#include "game/app/GameSetting.h"
#include "game/app/MainManager.h"
#include "game/app/Names.h"
#include "game/data/Ctrl_UserData.h"
#include "game/story/NovelInputUI.h"
#include "game/ui/GNB.h"
#include "game/ui/Sound_Ep1_Singing.h"
#include "game/ui/Sound_Ep1_Trampoline.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/CatalogSceneOperation.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/novel/NovelEngine.h"
#include "engine/platform/SettingsStore.h"

#include <memory>

using engine::novel::NovelEngine;
using Lumivale::NovelInputUI;

namespace {

const char* kStoryBeforeKey = "ppStoryBefore";
const char* kStoryBeforeGame = "ep1Game";
const char* kFailedSubject = "Story unavailable";
const char* kFailedText = "This chapter could not be opened. Please check your connection and try again.";
const char* kFailedButton = "Confirm\u200B";

double Now() { return engine::Time::RealtimeSinceStartup(); }

void ShowNovelRoot(bool shown) {
    if (auto* novel = NovelEngine::Current())
        if (engine::GameObject* root = novel->Root()) root->SetActive(shown);
}

void EnableInput(bool isOn) {
    if (const auto& input = NovelInputUI::instance()) input->SetEnable(isOn);
}

} // namespace

void SceneScript_Avoid::Fields(engine::FieldVisitor& v) {
    v.Field("stCurtain", stCurtain);
    v.Field("audioListener", audioListener);
    v.Field("startLimitSeconds", startLimitSeconds);
    v.Field("adLimitSeconds", adLimitSeconds);
}

Ctrl_Scene* SceneScript_Avoid::SceneController() {
    const auto& main = MainManager::instance();
    return main && main->Scene ? main->Scene.Get() : nullptr;
}

void SceneScript_Avoid::Start() {
    if (const auto& gnb = GNB::instance()) gnb->SetMode(UI::NOVEL);
    StartTask(OnCheck_InitializeNovel());
    GameSetting::UserLocal = "Ep01 Story";
}

engine::Task SceneScript_Avoid::InitializeNovel() {
    // A failure is only logged: the caller judges by IsInitialized, so a failed start ends in the
    // same branch as a late one.
    try {
        co_await NovelEngine::Get().Initialize();
    } catch (const std::exception& e) {
        engine::Log::Error("the story engine did not start: {}", e.what());
    }
}

void SceneScript_Avoid::PlayNovel(const std::string& sceneName) { StartTask(Act_PlayNovel(sceneName)); }

// Started without being awaited, so it cannot report a failure to the chapter task directly;
// m_playFailed ends that task's wait early. The name is held by value to last across the wait.
engine::Task SceneScript_Avoid::Act_PlayNovel(std::string sceneName) {
    GameSetting::UserLocal = "Ep01 Story : " + sceneName;
    Ctrl_Scene* scene = SceneController();
    if (scene && !scene->novelPlayer) {
        engine::Log::Info("Init Player");
        scene->novelPlayer = &NovelEngine::Get().Player();
    }
    engine::novel::ScriptPlayer& player = scene && scene->novelPlayer ? *scene->novelPlayer : NovelEngine::Get().Player();
    try {
        co_await player.PreloadAndPlay(sceneName, 0, 0, {});
    } catch (const std::exception& e) {
        engine::Log::Error("the chapter '{}' cannot be played: {}", sceneName, e.what());
        m_playFailed = true;
    }
}

engine::Task SceneScript_Avoid::RewaindNovel() {
    try {
        co_await NovelEngine::Get().ResetState({});
    } catch (const std::exception& e) {
        engine::Log::Error("the story engine did not reset: {}", e.what());
    }
}

bool SceneScript_Avoid::ChapterRuns() const {
    Ctrl_Scene* scene = SceneController();
    // The exit flag is tested along with the player, so an exit ends the chapter whatever the
    // player reports after Stop.
    if (!scene || !scene->novelPlayer || m_exitDialogue) return false;
    // A script halted by its own @stop waits for a gesture: it has not ended.
    return scene->novelPlayer->IsPlaying() || scene->novelPlayer->IsHalted();
}

engine::Task SceneScript_Avoid::OnCheck_InitializeNovel() {
    NovelEngine& novel = NovelEngine::Get();
    if (!novel.IsInitialized()) co_await InitializeNovel();

    // Counted from here, after the awaited start. If the limit is 10 and the clock reads 50, the
    // wait gives up just after 60.
    const double startBy = Now() + startLimitSeconds;
    co_await engine::WaitUntil([&novel, startBy] { return novel.IsInitialized() || Now() > startBy; });
    if (!novel.IsInitialized()) {
        co_await Act_StartFailed();
        co_return;
    }

    ShowNovelRoot(true);
    EnableInput(true);
    Ctrl_Scene* scene = SceneController();
    PlayNovel(scene ? scene->NovelPlayScene() : std::string{});

    const double playBy = Now() + startLimitSeconds;
    co_await engine::WaitUntil([this, playBy] {
        Ctrl_Scene* controller = SceneController();
        return (controller && controller->novelPlayer && controller->novelPlayer->IsPlaying()) || m_playFailed || Now() > playBy;
    });
    if (!scene || !scene->novelPlayer || !scene->novelPlayer->IsPlaying()) {
        co_await Act_StartFailed();
        co_return;
    }
    // The curtain goes only once the chapter is playing, so it stays through the waits above.
    if (stCurtain) stCurtain->SetActive(false);

    co_await engine::WaitWhile([this] { return ChapterRuns(); });
    // The minigame comes before the reset, and it follows an early exit too, since OnExitDialogue
    // only ends the wait above.
    co_await OnCheck_MinigameScene();
    co_await RewaindNovel();
    co_await Act_Leave();
}

engine::Task SceneScript_Avoid::OnCheck_MinigameScene() {
    const Ctrl_Scene* scene = SceneController();
    const std::string chapter = scene ? scene->NovelPlayScene() : std::string{};
    if (chapter == kSingingChapter) {
        isSkipMinigame = false;
        co_await Act_RunMinigame(Names::ADDRESS_EP01_MINIGAME_SINGING, kSingingSeconds);
        // Checked because Act_RunMinigame returns normally even when the scene did not load.
        if (const auto& sound = Sound_Ep1_Singing::instance) sound->StopMusic();
    }
    if (chapter == kTrampolineChapter) {
        co_await Act_RunMinigame(Names::ADDRESS_EP01_MINIGAME_TRAMPOLINE, kTrampolineSeconds);
        if (const auto& sound = Sound_Ep1_Trampoline::instance) sound->StopMusic();
    }
}

// sceneKey is a bare pointer read again after the load, so the text must outlive this task.
engine::Task SceneScript_Avoid::Act_RunMinigame(const char* sceneKey, float seconds) {
    auto* catalog = engine::AssetCatalog::Instance();
    if (!catalog) {
        engine::Log::Error("no asset catalogue to load the minigame '{}'", sceneKey);
        co_return;
    }
    auto load = catalog->LoadScene(sceneKey, engine::LoadSceneMode::Additive, true);
    co_await engine::WaitDone(load);
    if (load->Failed()) {
        // The chapter still ends; the player just misses the song.
        engine::Log::Error("the minigame '{}' did not load: {}", sceneKey, load->Error());
        co_return;
    }
    if (audioListener) audioListener->SetEnabled(false);
    // The script has ended; its last picture would otherwise stand over the minigame.
    ShowNovelRoot(false);
    EnableInput(false);
    // The time starts after loading, so a slow load does not shorten the minigame; a skip ends the
    // wait early.
    const double deadline = Now() + seconds;
    co_await engine::WaitUntil([this, deadline] { return Now() > deadline || isSkipMinigame; });
}

void SceneScript_Avoid::OnSkipMinigame() { isSkipMinigame = true; }

void SceneScript_Avoid::OnExitDialogue() {
    m_exitDialogue = true;
    if (Ctrl_Scene* scene = SceneController(); scene && scene->novelPlayer) scene->novelPlayer->Stop();
}

engine::Task SceneScript_Avoid::Act_Leave() {
    // Dropped so that the next chapter fetches the player afresh in Act_PlayNovel.
    if (Ctrl_Scene* scene = SceneController()) scene->novelPlayer = nullptr;
    EnableInput(false);
    ShowNovelRoot(false);

    const auto& main = MainManager::instance();
    Ctrl_Ads* ads = main ? main->Ads.Get() : nullptr;
    if (!ads || !ads->IsContentReady(AdInfo::ep1_story_end)) {
        GoToHome();
        co_return;
    }
    // The callback may come after this scene has gone; it only flips a flag it shares.
    auto closed = std::make_shared<bool>(false);
    // The result passed in is ignored: any answer means the ad is over and the scene can be left.
    // The limit below covers an ad that never answers.
    ads->OnShow(AdInfo::ep1_story_end, [closed](bool) { *closed = true; });
    const double leaveBy = Now() + adLimitSeconds;
    // A local awaitable: g++ 12 destroys a temporary's captures twice across co_await.
    engine::WaitUntil closedOrLate([closed, leaveBy] { return *closed || Now() > leaveBy; });
    co_await closedOrLate;
    GoToHome();
}

engine::Task SceneScript_Avoid::Act_StartFailed() {
    engine::Log::Error("the chapter '{}' did not start", SceneController() ? SceneController()->NovelPlayScene() : "");
    // The reset comes first, because the chapter may still have been loading when the limit ran
    // out.
    co_await RewaindNovel();
    if (Ctrl_Scene* scene = SceneController()) scene->novelPlayer = nullptr;
    EnableInput(false);
    ShowNovelRoot(false);
    const auto& gnb = GNB::instance();
    if (!gnb) {
        GoToHome();
        co_return;
    }
    gnb->SetMode(UI::Login);
    // The box may outlast this scene, so the callback holds a reference it can test; once the
    // scene is gone, it does nothing.
    auto home = [self = engine::Ref<SceneScript_Avoid>(this)] {
        if (self) self->GoToHome();
    };
    gnb->ShowMessageBox(kFailedSubject, kFailedText, kFailedButton, home, home);
}

void SceneScript_Avoid::GoToHome() {
    // Several ends can reach this, such as both callbacks of the message box; the first to get
    // through loads a scene and later ones return here.
    if (m_leaving) return;
    Ctrl_Scene* scene = SceneController();
    if (!scene) return engine::Log::Error("no scene controller to leave the story scene");
    // Set only after the controller is found, so a call that failed for want of one can be tried
    // again.
    m_leaving = true;
    const auto& main = MainManager::instance();
    Ctrl_UserData* user = main ? main->User.Get() : nullptr;
    const bool fromGame = engine::SettingsStore::Device().GetString(kStoryBeforeKey) == kStoryBeforeGame;
    // The stored value must be ep1Game and the energy check must pass before energy is spent. With
    // ep1Game stored but the check failing, or with another value stored, the player goes home and
    // nothing is spent.
    if (fromGame && user && user->CheckUserEnergy()) {
        user->ConsumeEnergy();
        scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_GAME);
        return;
    }
    scene->Load(SceneType::SCENE, Names::ADDRESS_EP01_HOME);
}
