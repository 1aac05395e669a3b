/*
 * Applies changes of the enabled flag, joining or leaving the live list before the matching hook
 * runs.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    GameObject* object = GetGameObject();
    if (!object || IsDestroyed() || !IsAwake() || !object->ActiveInHierarchy()) return;
    Engine* engine = Engine::Instance();
    if (enabled && !m_live) {
        m_live = true;
        engine->AddLive(this);
        OnEnable();
        // OnEnable may itself have disabled this behaviour, so m_live is read again before Start
        // is queued.
        if (!m_started && !m_startQueued && m_live) engine->QueueStart(this);
    } else if (!enabled && m_live) {
        m_live = false;
        engine->RemoveLive(this);
        OnDisable();
    }
}

} // namespace engine
