/*
 * Answers for a component through its object and registered type, with fallbacks when either is
 * null.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

Component::~Component() = default;

int Component::RunOrder() const { return m_type ? m_type->RunOrder() : 0; }

Transform* Component::GetTransform() const { return m_gameObject ? m_gameObject->GetTransform() : nullptr; }

const std::string& Component::Name() const {
    // Static because a reference is returned; a temporary would dangle.
    static const std::string none;
    return m_gameObject ? m_gameObject->Name() : none;
}

TaskHandle Component::StartTask(Task task) { return Engine::Instance()->Tasks().Start(std::move(task), this); }

// Only the epoch changes here; no task is ended within this call.
void Component::StopAllTasks() { ++m_taskEpoch; }

} // namespace engine
