#pragma once

#include "engine/core/Event.h"
#include "engine/core/PreparedAssets.h"
#include "engine/core/SceneRegistry.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

enum class LoadSceneMode {
    Single,    // the other scenes are unloaded when the new one activates (the persistent scene stays)
    Additive,  // the new scene joins the loaded ones
    Persistent,  // the file's roots join the persistent scene (the managers that live for the whole run)
};

// A scene load in progress (SceneManager::LoadScene). It advances one step per frame, at the end of
// the frame: read the file, build the objects (and start making the pictures and sounds they
// declare on the workers), activate once those are made. Await it with `co_await WaitDone(op)`.
class SceneLoadOperation {
public:
    SceneLoadOperation(std::string key, LoadSceneMode mode);
    ~SceneLoadOperation();

    const std::string& Key() const { return m_key; }
    LoadSceneMode Mode() const { return m_mode; }
    // 0 when asked for, 0.5 once read, from there to 0.9 as its objects are built and their pictures
    // and sounds made, 0.9 while activation is held back, 1 when done.
    float Progress() const;
    // Activated, or failed.
    bool IsDone() const { return m_stage == Stage::Done; }
    // Built, prepared, and waiting for allowSceneActivation.
    bool IsReadyToActivate() const { return m_stage == Stage::Ready; }
    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // The new scene (the persistent scene for a persistent load), once done; null after a failure.
    Scene* GetScene() const { return m_scene; }

    // False holds a built scene back, at progress 0.9, until it becomes true again.
    bool allowSceneActivation = true;
    // Raised once when the operation is done, also after a failure.
    Event<SceneLoadOperation&> completed;

private:
    friend class SceneManager;
    enum class Stage { Requested, Read, Built, Ready, Done };

    std::string m_key;
    LoadSceneMode m_mode;
    Stage m_stage = Stage::Requested;
    float m_progress = 0;
    std::string m_error;
    Scene* m_scene = nullptr;

    SceneRegistry::Source m_source;
    nlohmann::json m_document;
    std::vector<std::unique_ptr<GameObject>> m_roots;
    PreparedAssets m_assets;
};

} // namespace engine
