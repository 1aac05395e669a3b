#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoadOperation.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/TemplateLibrary.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Owns the loaded scenes, the active one and the persistent scene for objects that survive changes;
// loads scenes by key (see SceneRegistry) and keeps the template library.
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

    // Starts loading the scene of `key` (named after the key). It takes at least a frame: read at the end
    // of this frame, built at the end of the next, activated at the end of the one after, or once the
    // pictures and sounds its objects declare are made (or later, while allowSceneActivation is false;
    // loads activate in the order they were asked for). On activation a
    // single load unloads the other scenes and becomes active; Awake and OnEnable run once all of the
    // scene's objects exist, then sceneLoaded is raised.
    std::shared_ptr<SceneLoadOperation> LoadScene(const std::string& key, LoadSceneMode mode = LoadSceneMode::Single);
    // The same, all at once (start-up, tools, tests). Null, with the error logged, when it fails.
    Scene* LoadSceneNow(const std::string& key, LoadSceneMode mode = LoadSceneMode::Single);
    // The scene at that place of the build order (the scene index); an index outside it fails.
    std::shared_ptr<SceneLoadOperation> LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* LoadSceneNow(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

    // Destroys the scene's objects now (they read as absent) and drops the scene at the end of the frame.
    void UnloadScene(Scene* scene);
    // The first loaded scene of that name; false when there is none.
    bool UnloadScene(const std::string& name);

    SceneRegistry& Registry() { return m_registry; }
    TemplateLibrary& Templates() { return m_templates; }

    Event<Scene*> sceneLoaded;
    Event<Scene*> sceneUnloaded;

    // Engine internals: frees unloaded scenes after the frame's deferred destroys, then moves loads on.
    // `flushDestroys` runs the deferred destroys and releases unloaded scenes, so that the scenes a
    // single load replaces see OnDisable/OnDestroy before the new scene wakes.
    void ReleaseUnloadedScenes();
    void ProcessPendingLoads(const std::function<void()>& flushDestroys);
    void DestroyEverything();

private:
    void Read(SceneLoadOperation& op);
    void Build(SceneLoadOperation& op);
    void MarkReady(SceneLoadOperation& op);
    void Activate(SceneLoadOperation& op, const std::function<void()>& flushDestroys);
    void Fail(SceneLoadOperation& op, std::string error);
    void Finish(SceneLoadOperation& op);
    std::string KeyAt(int buildIndex, std::string& error);

    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::unique_ptr<Scene> m_persistent;
    Scene* m_active = nullptr;
    int m_nextHandle = 1;
    SceneRegistry m_registry;
    TemplateLibrary m_templates;
    std::vector<std::shared_ptr<SceneLoadOperation>> m_pendingLoads;
};

} // namespace engine
