#pragma once

#include "engine/core/PreparedAssets.h"
#include "engine/core/Scene.h"

namespace engine {

// What a scene's load made for it, kept while the scene is loaded (sounds its sources play).
class SceneAssets : public SceneService {
public:
    explicit SceneAssets(Scene&) {}
    void Keep(PreparedAssets prepared) { m_kept.Merge(std::move(prepared)); }

private:
    PreparedAssets m_kept;
};

} // namespace engine
