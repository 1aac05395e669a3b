/*
 * Runs one loop around the story engine: the controls are hidden while the engine starts or a
 * script plays, and shown whenever a new name can be entered. The button's handler launches a
 * coroutine that plays the script, waits for its end, resets the engine and hides its root again.
 * Hiding the controls is also what keeps a second script from being started from here during the
 * first.
 */
#include "game/story/SceneScript_NovelTest.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/novel/NovelEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

using namespace engine;
using engine::novel::NovelEngine;

void SceneScript_NovelTest::Fields(FieldVisitor& v) {
    v.Field("if_SceneName", if_SceneName);
    v.Field("BtnPlay", BtnPlay);
}

void SceneScript_NovelTest::Awake() {
    if (BtnPlay) BtnPlay->onClick.Subscribe(this, [this] { OnBtn_Check(); });
}

void SceneScript_NovelTest::Start() {
    ShowControls(false);
    StartTask(Act_Initialize());
}

void SceneScript_NovelTest::ShowControls(bool show) {
    if (if_SceneName) if_SceneName->GetGameObject()->SetActive(show);
    if (BtnPlay) BtnPlay->GetGameObject()->SetActive(show);
}

Task SceneScript_NovelTest::Act_Initialize() {
    NovelEngine& novel = NovelEngine::Get();
    try {
        co_await novel.Initialize();
    } catch (const std::exception& e) {
        // A failed start is logged and the controls appear all the same; the next play attempt
        // then reports its own error.
        Log::Error("the novel engine did not start: {}", e.what());
    }
    ShowControls(true);
}

void SceneScript_NovelTest::OnBtn_Check() {
    if (!if_SceneName || if_SceneName->GetText().empty()) return;
    ShowControls(false);
    StartTask(OnPlayNovel(if_SceneName->GetText()));
}

// The name is taken by value because the coroutine outlives the click handler that passed it.
Task SceneScript_NovelTest::OnPlayNovel(std::string name) {
    NovelEngine& novel = NovelEngine::Get();
    if (GameObject* root = novel.Root()) root->SetActive(true);
    bool started = true;
    try {
        co_await novel.Player().PreloadAndPlay(name);
    } catch (const std::exception& e) {
        Log::Error("cannot play '{}': {}", name, e.what());
        started = false;
    }
    // A script that failed to start has no end to wait for, but it still goes through the reset
    // below, so the next one begins from a reset engine.
    if (started) co_await WaitWhile([&novel] { return novel.Player().IsPlaying(); });
    co_await ResetStateNovel();
    if (GameObject* root = novel.Root()) root->SetActive(false);
    ShowControls(true);
}

Task SceneScript_NovelTest::ResetStateNovel() { co_await NovelEngine::Get().ResetState(); }
