/*
 * Gives each object an id counted up from 1 and a shared token that outlives it, cleared on
 * destruction so its holders can tell.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextInstanceId{1};
}

Object::Object() : m_life(std::make_shared<LifeToken>()), m_instanceId(g_nextInstanceId++) { m_life->object = this; }

Object::~Object() {
    m_life->alive = false;
    m_life->object = nullptr;
}

} // namespace engine
