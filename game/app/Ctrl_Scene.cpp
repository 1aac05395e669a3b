/*
 * Runs one scene change at a time as a task that waits across frames for its load. Both public
 * load methods pass through BeginChange, which raises m_loading; the load tasks lower it on
 * success and ShowLoadFailure on failure. After a successful load the loading canvas stays up
 * until OnFadeIn is called from outside.
 */
#include "game/app/Ctrl_Scene.h"

#include "game/app/Names.h"
#include "game/ui/GNB.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/CatalogSceneOperation.h"
#include "engine/core/Awaitables.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"

#include <random>

namespace {

float RandomExtraSeconds() {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.f, 1.f)(engine);
}

const char* kFailureSubject = "Loading failed";
const char* kFailureText = "This scene could not be loaded. Please check your connection and try again.";
const char* kFailureButton = "Confirm\u200B";

} // namespace

void Ctrl_Scene::Fields(engine::FieldVisitor& v) {
    v.Field("loadingCanvas", loadingCanvas);
    v.Field("loadingSlider", loadingSlider);
}

void Ctrl_Scene::OnDestroy() { tn.Kill(); }

// Whoever gets true must see to it that m_loading is cleared at the end, or later changes would be
// refused. A refused request leaves m_lastRequest naming the running one.
bool Ctrl_Scene::BeginChange(const std::string& request) {
    if (m_loading) {
        engine::Log::Warn("Ctrl_Scene: '{}' is ignored while '{}' is still loading", request, m_lastRequest);
        return false;
    }
    m_loading = true;
    m_lastRequest = request;
    return true;
}

void Ctrl_Scene::Load(SceneType type, const std::string& sceneName) {
    engine::Log::Info("Ctrl_Scene.Load({}, {})", type == SceneType::Novel ? "Novel" : "SCENE", sceneName);
    if (!BeginChange(sceneName)) return;
    if (const auto& gnb = GNB::instance()) gnb->SetMode(UI::HIDE);
    if (type == SceneType::Novel) {
        // Every chapter opens the same story scene, so the id has to be stored before that scene
        // starts and asks for it.
        m_novelScene = sceneName;
        StartTask(Act_LoadNovelScene());
    } else {
        StartTask(OnAct_LoadScene(sceneName));
    }
}

void Ctrl_Scene::LoadScene(const std::string& sceneName) {
    if (BeginChange(sceneName)) StartTask(OnAct_LoadScene(sceneName));
}

void Ctrl_Scene::OnFadeIn() {
    if (loadingCanvas) loadingCanvas->GetGameObject()->SetActive(false);
}

void Ctrl_Scene::SetBar(float value) {
    if (loadingSlider) loadingSlider->SetValue(value);
}

void Ctrl_Scene::AnimateBar(float to, float seconds) {
    // Starts at the bar's present value, so a new animation goes on where the last was cut off. An
    // empty tn means "finished", which OnAct_LoadScene waits for.
    float from = loadingSlider ? loadingSlider->Value() : 0.f;
    tn = engine::Tweens::Value(from, to, seconds, [this](float value) { SetBar(value); }, this)
             .SetEase(engine::Ease::Linear)
             .SetUnscaled()
             .OnComplete([this] { tn = {}; });
}

engine::Task Ctrl_Scene::OnAct_LoadScene(std::string sceneName) {
    if (loadingCanvas) loadingCanvas->GetGameObject()->SetActive(true);
    SetBar(0);
    AnimateBar(kBarTarget, kBarCreepSeconds);

    auto* catalog = engine::AssetCatalog::Instance();
    // With false the scene is loaded but not yet activated, which leaves time to fill the bar and
    // swap the handles before Activate.
    auto load = catalog->LoadScene(sceneName, engine::LoadSceneMode::Single, false);
    const double quickUntil = engine::Time::RealtimeSinceStartup() + kQuickLoadSeconds;
    co_await engine::WaitDone(load);

    if (tn) tn.Kill();
    tn = {};
    if (load->Failed()) {
        ShowLoadFailure(sceneName);
        co_return;
    }
    // A load done after 0.3 s finds the bar near 0.03 and fills it over another 0.5 to 1.5 s; one
    // that took 1.2 s goes straight on.
    if (engine::Time::RealtimeSinceStartup() < quickUntil) {
        AnimateBar(1.f, 0.5f + RandomExtraSeconds());
        co_await engine::WaitWhile([this] { return static_cast<bool>(tn); });
    }

    // Reached only by a successful load, so a failed one leaves the current scene's handle
    // untouched. On the first change there is no old handle to unload.
    temp_sceneInstance = curr_sceneInstance;
    curr_sceneInstance = load;
    if (temp_sceneInstance && temp_sceneInstance->IsValid()) catalog->UnloadScene(*temp_sceneInstance);
    auto activation = load->Activate();
    co_await engine::WaitDone(activation);
    m_loading = false;
}

engine::Task Ctrl_Scene::Act_LoadNovelScene() {
    // The story scene is part of the build: it loads directly, replacing the current scene.
    auto load = engine::Engine::Instance()->Scenes().LoadScene(Names::NOVEL_AVOID, engine::LoadSceneMode::Single);
    co_await engine::WaitDone(load);
    if (load->Failed()) {
        ShowLoadFailure(Names::NOVEL_AVOID);
        co_return;
    }
    m_loading = false;
}

void Ctrl_Scene::ShowLoadFailure(const std::string& sceneName) {
    OnFadeIn();
    // Must come before goHome can run, as Load would refuse the change while the flag is up.
    m_loading = false;
    const bool home = sceneName == Names::ADDRESS_EP01_HOME;
    auto goHome = [this] { Load(SceneType::SCENE, Names::ADDRESS_EP01_HOME); };
    const auto& gnb = GNB::instance();
    if (!gnb) {
        // Without the bar nobody could answer a box; home (or, for home itself, nothing) it is.
        engine::Log::Error("Ctrl_Scene: '{}' did not load and there is no navigation bar to say so", sceneName);
        // Going home by itself after home failed could repeat without end, so that case stops
        // here.
        if (!home) goHome();
        return;
    }
    // The bar is hidden during a change; its plain mode shows the box over the scene that stayed.
    gnb->SetMode(UI::Login);
    gnb->ShowMessageBox(kFailureSubject, kFailureText, kFailureButton, goHome, goHome);
}
