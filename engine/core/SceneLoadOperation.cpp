#include "engine/core/SceneLoadOperation.h"

#include "engine/core/GameObject.h"

namespace engine {

SceneLoadOperation::SceneLoadOperation(std::string key, LoadSceneMode mode) : m_key(std::move(key)), m_mode(mode) {}

// Built roots that never activated (a failed or abandoned load) go with the operation.
SceneLoadOperation::~SceneLoadOperation() = default;

float SceneLoadOperation::Progress() const {
    if (m_stage != Stage::Built) return m_progress;
    return 0.5f + 0.39f * m_assets.Progress();
}

} // namespace engine
