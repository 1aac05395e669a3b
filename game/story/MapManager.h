#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Vec2.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class VideoPlayer;
namespace novel {
class ScriptPlayer;
}
} // namespace engine
class DragGuide;

// The host of the game's script commands: the object tagged "Manager" in the story scene. It sets
// up the gesture guide and resumes the script at the line after the halting one when the gesture is
// made; it adds a minigame scene over the story and resumes when the minigame ends. Its demo side
// (demo script buttons, an intro film, a back button) lets developers try scripts on their own.
class MapManager final : public engine::Behaviour {
public:
    // The touch target's radius, whatever a script asks for.
    static constexpr int kTouchRadius = 100;

    // The scene's host: the object tagged "Manager" and its MapManager; null when there is none.
    static MapManager* Find();

    engine::Ref<engine::GameObject> UIBack;
    engine::Ref<engine::GameObject> UIBackButton;
    engine::Ref<DragGuide> dragGuide;
    engine::Ref<engine::GameObject> myCam;
    engine::Ref<engine::GameObject> loadingText;
    engine::Ref<engine::GameObject> novelRuntime;
    engine::Ref<engine::GameObject> novelCam;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    std::string sceneDemo1ScriptName;
    std::string sceneDemo2ScriptName;
    std::string minigameScriptName;
    std::string gameDemoScriptName;
    std::string menuDemoScriptName;
    std::string currentMinigameName;
    bool isStart = false;

    void TouchStart(engine::Vec2 start, int radious);
    void DragStart(engine::Vec2 start, engine::Vec2 end);
    void PinchInStart(engine::Vec2 start, float radious, float degree);
    void PinchOutStart(engine::Vec2 start, float radious, float degree);
    void OnDragComplete();
    void OnTouchCoplete();

    void MinigameRun(const std::string& minigameName);
    void MinigameEnd();
    void MinigameLoadComplete();
    void closeMinigame();
    // Ends the dialogue: the demo's script, or the chapter of the story scene.
    void StopScript();

    // The demo side.
    void Back();
    void PlayScript(const std::string& scriptName);
    void StopVideoPlayer();
    void CheckOver(engine::VideoPlayer* player);
    void HideBackButton();
    void ShowBackButton();
    void HideLoading();
    void HandleScriptLoadFinished();
    void OnMenuDemoButtonPush();
    void OnSceneDemoButtonPush();
    void OnSceneDemoButton2Push();
    void OnMicroButtonPush();
    void OnGameDemoButton();
    // Takes away what a minigame scene left in the persistent scene under the names such scenes use;
    // what was there before the minigame (the game's own managers) stays.
    void DestroyMatch3Games();

    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    static constexpr const char* kLeftoverNames[] = {"Music",       "NetworkManager",      "AppodealManager",
                                                     "AdsManager",  "LocalizationManager", "~LeanTween"};

private:
    void ShowGuide();
    // Plays the current playlist from the command after the one played last.
    static void ResumeScript();
    engine::GameObject* NovelRuntimeRoot();
    void DestroyNovelRuntime();
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
    engine::Task Act_PlayScript(std::string scriptName);
    engine::Task Act_StopScript();

    std::vector<engine::Ref<engine::GameObject>> m_persistentBeforeMinigame;
};
