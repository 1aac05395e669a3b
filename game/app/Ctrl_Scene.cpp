#include "game/app/Ctrl_Scene.h"

#include "engine/core/Log.h"

void Ctrl_Scene::Load(SceneType type, const std::string& sceneName) {
    engine::Log::Info("Ctrl_Scene.Load({}, {})", type == SceneType::Novel ? "Novel" : "SCENE", sceneName);
    if (type == SceneType::Novel) m_novelScene = sceneName;
    m_requests.push_back({type, sceneName});
}
