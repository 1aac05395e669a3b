#include "engine/core/SceneLoadOperation.h"

#include "engine/core/GameObject.h"

namespace engine {

SceneLoadOperation::SceneLoadOperation(std::string key, LoadSceneMode mode) : m_key(std::move(key)), m_mode(mode) {}

// Built roots that never activated (a failed or abandoned load) go with the operation.
SceneLoadOperation::~SceneLoadOperation() = default;

} // namespace engine
