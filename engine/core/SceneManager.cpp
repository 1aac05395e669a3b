#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

namespace {
SceneManager* g_instance = nullptr;
}

SceneManager::SceneManager() : m_persistent(std::make_unique<Scene>(PersistentSceneName, 0)) { g_instance = this; }

SceneManager::~SceneManager() {
    if (g_instance == this) g_instance = nullptr;
}

SceneManager* SceneManager::Instance() { return g_instance; }

Scene* SceneManager::CreateScene(std::string name) {
    m_scenes.push_back(std::make_unique<Scene>(std::move(name), m_nextHandle++));
    Scene* scene = m_scenes.back().get();
    if (!m_active) m_active = scene;
    sceneLoaded.Raise(scene);
    return scene;
}

void SceneManager::SetActiveScene(Scene* scene) {
    if (scene && scene->IsLoaded() && scene != m_persistent.get()) m_active = scene;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& scene : m_scenes)
        if (scene->IsLoaded()) out.push_back(scene.get());
    out.push_back(m_persistent.get());
    return out;
}

Scene* SceneManager::FindScene(const std::string& name) const {
    for (const auto& scene : m_scenes)
        if (scene->IsLoaded() && scene->Name() == name) return scene.get();
    return name == PersistentSceneName ? m_persistent.get() : nullptr;
}

void SceneManager::UnloadScene(Scene* scene) {
    if (!scene || scene == m_persistent.get() || !scene->IsLoaded()) return;
    scene->DestroyAllRoots();
    scene->SetLoaded(false);
    if (m_active == scene) {
        m_active = nullptr;
        for (const auto& other : m_scenes)
            if (other->IsLoaded()) {
                m_active = other.get();
                break;
            }
    }
}

void SceneManager::ReleaseUnloadedScenes() {
    std::vector<std::unique_ptr<Scene>> released;
    for (auto& scene : m_scenes)
        if (!scene->IsLoaded()) released.push_back(std::move(scene));
    if (released.empty()) return;
    m_scenes.erase(std::remove(m_scenes.begin(), m_scenes.end(), nullptr), m_scenes.end());
    for (auto& scene : released) {
        if (Engine* engine = Engine::Instance()) engine->NotifySceneUnloading(*scene);
        sceneUnloaded.Raise(scene.get());
    }
}

void SceneManager::DestroyEverything() {
    for (auto& scene : m_scenes) scene->DestroyAllRoots();
    m_persistent->DestroyAllRoots();
}

} // namespace engine
