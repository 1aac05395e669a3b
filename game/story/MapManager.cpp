/*
 * Runs the demo menu and the services a script asks of its host: gestures, minigames and ending
 * the dialogue. A gesture or minigame call starts something on screen, and the matching completion
 * call takes it away and goes on through ResumeScript. A minigame is bracketed by MinigameRun and
 * MinigameEnd, which share currentMinigameName and the list of persistent roots taken before the
 * load. isStart separates the two ways of ending a dialogue: it is set once a demo script has been
 * started from here.
 */
#include "game/story/MapManager.h"

#include "game/story/DragGuide.h"
#include "game/story/SceneScript_Avoid.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/media/VideoPlayer.h"
#include "engine/novel/NovelEngine.h"
#include "engine/render/Camera.h"

#include <algorithm>

using engine::GameObject;
using engine::novel::NovelEngine;

void MapManager::Fields(engine::FieldVisitor& v) {
    v.Field("UIBack", UIBack);
    v.Field("UIBackButton", UIBackButton);
    v.Field("dragGuide", dragGuide);
    v.Field("myCam", myCam);
    v.Field("loadingText", loadingText);
    v.Field("novelCam", novelCam);
    v.Field("videoPlayer", videoPlayer);
    v.Field("sceneDemo1ScriptName", sceneDemo1ScriptName);
    v.Field("sceneDemo2ScriptName", sceneDemo2ScriptName);
    v.Field("minigameScriptName", minigameScriptName);
    v.Field("gameDemoScriptName", gameDemoScriptName);
    v.Field("menuDemoScriptName", menuDemoScriptName);
}

MapManager* MapManager::Find() {
    GameObject* manager = GameObject::FindWithTag("Manager");
    return manager ? manager->GetComponent<MapManager>() : nullptr;
}

void MapManager::SetShown(const engine::Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void MapManager::Start() {
    if (auto* camera = engine::Camera::Main()) myCam = camera->GetGameObject();
    if (videoPlayer) videoPlayer->onEnded.Subscribe(this, [this](engine::VideoPlayer* player) { CheckOver(player); });
}

void MapManager::Update() {
    if (!loadingText || !loadingText->ActiveSelf()) return;
    const auto* novel = NovelEngine::Current();
    if ((videoPlayer && videoPlayer->IsPlaying()) || (novel && novel->IsInitialized())) HideLoading();
}

// Gestures.

void MapManager::ShowGuide() {
    if (dragGuide) dragGuide->GetGameObject()->SetActive(true);
}

void MapManager::TouchStart(engine::Vec2 start, int radious) {
    if (!dragGuide) return engine::Log::Error("MapManager: no gesture guide is wired");
    // Set up before it is shown, so the guide's first active frame already has the new gesture;
    // the other gesture calls keep the same order.
    dragGuide->InitTouch(start, radious);
    ShowGuide();
}

void MapManager::DragStart(engine::Vec2 start, engine::Vec2 end) {
    if (!dragGuide) return engine::Log::Error("MapManager: no gesture guide is wired");
    dragGuide->InitDrag(start, end);
    ShowGuide();
}

void MapManager::PinchInStart(engine::Vec2 start, float radious, float degree) {
    if (!dragGuide) return engine::Log::Error("MapManager: no gesture guide is wired");
    dragGuide->InitPinch(start, radious, degree, true);
    ShowGuide();
}

void MapManager::PinchOutStart(engine::Vec2 start, float radious, float degree) {
    if (!dragGuide) return engine::Log::Error("MapManager: no gesture guide is wired");
    dragGuide->InitPinch(start, radious, degree, false);
    ShowGuide();
}

// The script halted on the command at PlayedIndex, so playing that index again would repeat the
// halt: one halted at 7 goes on at 8. With no engine this does nothing.
void MapManager::ResumeScript() {
    auto* novel = NovelEngine::Current();
    if (!novel) return;
    auto& player = novel->Player();
    if (!player.Playlist()) return engine::Log::Warn("MapManager: there is no script to resume");
    player.Play(player.Playlist(), player.PlayedIndex() + 1);
}

void MapManager::OnDragComplete() {
    // Hidden before the script goes on, because the next command may set the guide up again and a
    // later hide would take that one away.
    if (dragGuide) dragGuide->GetGameObject()->SetActive(false);
    ResumeScript();
}

void MapManager::OnTouchCoplete() { OnDragComplete(); }

// Minigames inside a script.

GameObject* MapManager::NovelRuntimeRoot() {
    // The kept reference is tried first, then the current engine's root, then a search by name,
    // which needs no current engine. The result may still be null.
    if (!novelRuntime) {
        if (auto* novel = NovelEngine::Current()) novelRuntime = novel->Root();
    }
    if (!novelRuntime) novelRuntime = GameObject::Find(NovelEngine::kRootName);
    return novelRuntime.Get();
}

void MapManager::DestroyNovelRuntime() {
    if (GameObject* root = NovelRuntimeRoot()) GameObject::Destroy(root);
    // Forgotten here so that the next lookup finds the root of a newly started engine instead of
    // this one.
    novelRuntime = {};
}

void MapManager::MinigameRun(const std::string& minigameName) {
    HideBackButton();
    currentMinigameName = minigameName;
    SetShown(novelCam, false);
    SetShown(loadingText, true);
    if (GameObject* root = NovelRuntimeRoot()) root->SetActive(false);
    engine::Log::Info("start Minigame :{}", minigameName);
    // Taken before the load, while the minigame has added nothing yet; DestroyMatch3Games later
    // spares the roots in this list.
    m_persistentBeforeMinigame.clear();
    if (auto* persistent = engine::SceneManager::Instance()->PersistentScene())
        for (GameObject* root : persistent->Roots()) m_persistentBeforeMinigame.emplace_back(root);
    engine::SceneManager::Instance()->LoadScene(minigameName, engine::LoadSceneMode::Additive);
}

void MapManager::MinigameEnd() {
    ShowBackButton();
    // The clean-up comes before the resume: a following MinigameRun would overwrite the name and
    // the root list it works from.
    closeMinigame();
    DestroyMatch3Games();
    ResumeScript();
    if (GameObject* root = NovelRuntimeRoot()) root->SetActive(true);
    SetShown(novelCam, true);
    SetShown(myCam, true);
}

void MapManager::MinigameLoadComplete() {
    SetShown(myCam, false);
    SetShown(loadingText, false);
}

void MapManager::closeMinigame() {
    // An empty name means no minigame is loaded; clearing it after the unload makes a second call,
    // from Back or MinigameEnd, do nothing.
    if (!currentMinigameName.empty()) engine::SceneManager::Instance()->UnloadScene(currentMinigameName);
    currentMinigameName.clear();
}

void MapManager::DestroyMatch3Games() {
    auto* persistent = engine::SceneManager::Instance()->PersistentScene();
    if (!persistent) return;
    // Compares the objects themselves, not their names: if a Music root was there before and the
    // minigame added a second Music, only the second is destroyed. With an empty list every root
    // bearing a listed name would go, so this belongs after a MinigameRun.
    auto keptBefore = [this](GameObject* root) {
        return std::any_of(m_persistentBeforeMinigame.begin(), m_persistentBeforeMinigame.end(),
                           [root](const engine::Ref<GameObject>& before) { return before.Get() == root; });
    };
    for (GameObject* root : persistent->Roots()) {
        const bool leftover = std::find(std::begin(kLeftoverNames), std::end(kLeftoverNames), root->Name()) != std::end(kLeftoverNames);
        if (leftover && !keptBefore(root)) GameObject::Destroy(root);
    }
    m_persistentBeforeMinigame.clear();
}

// Ending the dialogue.

void MapManager::StopScript() {
    if (isStart) {
        StartTask(Act_StopScript());
        return;
    }
    // A story chapter: the story scene ends it and goes on as after the script's last line.
    if (const auto& story = SceneScript_Avoid::instance()) story->OnExitDialogue();
}

engine::Task MapManager::Act_StopScript() {
    DestroyNovelRuntime();
    HideBackButton();
    // A failed reset is only logged, so the menu comes back and isStart is cleared either way.
    try {
        co_await NovelEngine::Get().ResetState();
    } catch (const std::exception& e) {
        engine::Log::Error("MapManager: the novel engine did not reset: {}", e.what());
    }
    SetShown(UIBack, true);
    isStart = false;
}

// The demo side.

void MapManager::PlayScript(const std::string& scriptName) { StartTask(Act_PlayScript(scriptName)); }

// The name is taken by value because the task may outlive the caller's string across its waits.
engine::Task MapManager::Act_PlayScript(std::string scriptName) {
    SetShown(UIBack, false);
    ShowBackButton();
    SetShown(loadingText, true);
    NovelEngine& novel = NovelEngine::Get();
    try {
        co_await novel.Initialize();
        if (GameObject* root = novel.Root()) root->SetActive(true);
        co_await novel.Player().PreloadAndPlay(scriptName);
    } catch (const std::exception& e) {
        engine::Log::Error("MapManager: cannot play '{}': {}", scriptName, e.what());
        // The screen was switched over before the waits, so a failure has to switch it back.
        HideLoading();
        SetShown(UIBack, true);
        HideBackButton();
        co_return;
    }
    isStart = true;
}

void MapManager::StopVideoPlayer() {
    if (videoPlayer) {
        videoPlayer->Stop();
        videoPlayer->GetGameObject()->SetActive(false);
    }
    SetShown(UIBack, true);
    HideBackButton();
}

void MapManager::CheckOver(engine::VideoPlayer*) { StopVideoPlayer(); }

void MapManager::Back() {
    // A film is handled on its own: the first press stops it and returns to the menu, and only a
    // press with no film playing takes down the minigame and the novel engine's objects.
    if (videoPlayer && videoPlayer->IsPlaying()) return StopVideoPlayer();
    closeMinigame();
    HideBackButton();
    SetShown(UIBack, true);
    SetShown(myCam, true);
    DestroyNovelRuntime();
}

void MapManager::HideBackButton() { SetShown(UIBackButton, false); }
void MapManager::ShowBackButton() { SetShown(UIBackButton, true); }
void MapManager::HideLoading() { SetShown(loadingText, false); }

void MapManager::HandleScriptLoadFinished() { HideLoading(); }

void MapManager::OnMenuDemoButtonPush() { PlayScript(menuDemoScriptName); }
void MapManager::OnSceneDemoButtonPush() { PlayScript(sceneDemo1ScriptName); }
void MapManager::OnSceneDemoButton2Push() { PlayScript(sceneDemo2ScriptName); }
void MapManager::OnMicroButtonPush() { PlayScript(minigameScriptName); }
void MapManager::OnGameDemoButton() { PlayScript(gameDemoScriptName); }
