#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Owns the loaded scenes, the active one and the persistent scene for objects that survive changes.
class SceneManager {
public:
    static constexpr const char* PersistentSceneName = "DontDestroyOnLoad";

    SceneManager();
    ~SceneManager();
    static SceneManager* Instance();

    // An empty scene, loaded at once. The first one becomes active.
    Scene* CreateScene(std::string name);
    Scene* ActiveScene() const { return m_active; }
    void SetActiveScene(Scene* scene);
    Scene* PersistentScene() const { return m_persistent.get(); }
    // Loaded scenes in load order, then the persistent scene.
    std::vector<Scene*> LoadedScenes() const;
    Scene* FindScene(const std::string& name) const;

    // Destroys the scene's objects now (they read as absent) and drops the scene at the end of the frame.
    void UnloadScene(Scene* scene);

    Event<Scene*> sceneLoaded;
    Event<Scene*> sceneUnloaded;

    // Engine internals: frees unloaded scenes after the frame's deferred destroys.
    void ReleaseUnloadedScenes();
    void DestroyEverything();

private:
    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::unique_ptr<Scene> m_persistent;
    Scene* m_active = nullptr;
    int m_nextHandle = 1;
};

} // namespace engine
