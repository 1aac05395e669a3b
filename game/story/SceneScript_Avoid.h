#pragma once

#include "game/app/SceneSingleton.h"

#include "engine/core/Ref.h"
#include "engine/core/Task.h"

#include <string>

namespace engine {
class AudioListener;
class GameObject;
} // namespace engine
class Ctrl_Scene;

// The story scene's controller: brings the script engine up, plays the chapter the scene controller
// remembered, runs the chapter's song minigame when the script has ended, resets the engine and sends
// the player home (or back to the flight game). A chapter that cannot start ends in a message box
// that leads home.
class SceneScript_Avoid final : public SceneSingleton<SceneScript_Avoid> {
public:
    engine::Ref<engine::GameObject> stCurtain;
    engine::Ref<engine::AudioListener> audioListener;
    bool isSkipMinigame = false;

    // How long the engine may take to come up, and a script to start, before the chapter gives up.
    float startLimitSeconds = 30;
    // How long the story-end ad may keep the player before the scene is left anyway.
    float adLimitSeconds = 330;

    static constexpr const char* kSingingChapter = "EP01003";
    static constexpr float kSingingSeconds = 90;
    static constexpr const char* kTrampolineChapter = "EP01033";
    static constexpr float kTrampolineSeconds = 70;

    engine::Task InitializeNovel();
    void PlayNovel(const std::string& sceneName);
    engine::Task RewaindNovel();
    void OnSkipMinigame();
    // The chapter's ExitDialogue: the chapter ends here, as after its last line.
    void OnExitDialogue();
    void GoToHome();

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Task OnCheck_InitializeNovel();
    engine::Task OnCheck_MinigameScene();
    engine::Task Act_PlayNovel(std::string sceneName);
    engine::Task Act_RunMinigame(const char* sceneKey, float seconds);
    engine::Task Act_Leave();
    // The chapter could not start: the way home, through a message box when the bar can show one.
    engine::Task Act_StartFailed();
    static Ctrl_Scene* SceneController();
    bool ChapterRuns() const;

    bool m_playFailed = false;
    bool m_exitDialogue = false;
    bool m_leaving = false;
};
