#pragma once

#include "engine/assets/KeyLoadOperation.h"
#include "engine/core/SceneLoadOperation.h"
#include "engine/core/Subscription.h"

#include <memory>
#include <string>

namespace engine {

class Scene;

// Loading a scene key (AssetCatalog::LoadScene). Done once the scene is built when it waits for
// Activate(), or once it is active otherwise.
class CatalogSceneOperation final : public KeyLoadOperation {
public:
    CatalogSceneOperation(std::string key, LoadSceneMode mode, bool activateOnLoad);

    // Lets the built scene activate (replacing the others in single mode); await the result. Null
    // before this operation has succeeded.
    std::shared_ptr<SceneLoadOperation> Activate();
    // The scene, once active; null before, after a failure, and once it is unloaded.
    Scene* GetScene() const;
    bool IsValid() const { return GetScene() != nullptr; }

protected:
    void Advance(AssetCatalog& catalog) override;

private:
    LoadSceneMode m_mode;
    bool m_activateOnLoad;
    std::shared_ptr<SceneLoadOperation> m_load;
    // The scene's handle once active, set by the load's completion.
    int m_sceneHandle = 0;
    Subscription m_loadCompleted;
};

} // namespace engine
