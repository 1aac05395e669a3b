#pragma once

#include "game/app/SceneType.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/tween/TweenHandle.h"

#include <memory>
#include <string>

namespace engine {
class Canvas;
class CatalogSceneOperation;
class Slider;
namespace novel {
class ScriptPlayer;
}
} // namespace engine

// Moves the player between scenes: plain scenes come from the remote asset catalogue behind the
// loading screen, story chapters play in the story scene after their id is remembered. One change runs
// at a time; a Load asked for meanwhile is ignored. A scene that cannot be loaded ends in a message box
// that leads home, never on the loading screen.
class Ctrl_Scene : public engine::Behaviour {
public:
    engine::Ref<engine::Canvas> loadingCanvas;   // wired in the scene
    engine::Ref<engine::Slider> loadingSlider;   // wired in the scene, 0..1
    // The story engine's one shared script player (it lives as long as the engine), set and cleared by
    // the story scene.
    engine::novel::ScriptPlayer* novelPlayer = nullptr;
    engine::TweenHandle tn;  // the running bar animation
    std::string m_novelScene;
    std::shared_ptr<engine::CatalogSceneOperation> curr_sceneInstance;
    std::shared_ptr<engine::CatalogSceneOperation> temp_sceneInstance;

    static constexpr float kBarTarget = 0.95f;        // where the bar creeps to while a load runs
    static constexpr float kBarCreepSeconds = 10.f;
    static constexpr float kQuickLoadSeconds = 1.f;   // loads quicker than this still show the bar fill up

    const std::string& NovelPlayScene() const { return m_novelScene; }

    // Hides the bar, then opens the story scene for a chapter id (Novel) or loads a catalogue scene.
    void Load(SceneType type, const std::string& sceneName);
    // Loads a catalogue scene without touching the bar.
    void LoadScene(const std::string& sceneName);
    // Hides the loading screen; the scene just shown calls it once it is ready.
    void OnFadeIn();

    // A scene change runs (from Load until the new scene is active, or the failure is shown).
    bool IsLoading() const { return m_loading; }
    // The key or chapter of the change that runs or ran last.
    const std::string& LastRequest() const { return m_lastRequest; }

    void Fields(engine::FieldVisitor& v) override;
    void OnDestroy() override;

private:
    bool BeginChange(const std::string& request);
    engine::Task OnAct_LoadScene(std::string sceneName);
    engine::Task Act_LoadNovelScene();
    void SetBar(float value);
    void AnimateBar(float to, float seconds);
    // Hides the loading screen and says so in a message box whose button leads home.
    void ShowLoadFailure(const std::string& sceneName);

    bool m_loading = false;
    std::string m_lastRequest;
};
