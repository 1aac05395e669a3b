/*
 * Lists the behaviours of an object that receive contact calls, and rebuilds the list only when
 * the component ids differ from the remembered ones in number, value or order.
 */
#include "engine/physics/ContactReceivers.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
bool IsPhysicsComponent(const Component& component) {
    return dynamic_cast<const Rigidbody2D*>(&component) || dynamic_cast<const Collider2D*>(&component) ||
           dynamic_cast<const Joint2D*>(&component);
}
} // namespace

const std::vector<Behaviour*>& ContactReceivers::Of(const GameObject& object, std::uint64_t pass) {
    // Returns without looking at `object`, so within one pass an instance must be asked about a
    // single object.
    if (pass != 0 && pass == m_pass) return m_behaviours;
    m_pass = pass;
    const auto& components = object.Components();
    bool current = components.size() == m_componentIds.size();
    for (std::size_t i = 0; current && i < components.size(); ++i) current = components[i]->InstanceId() == m_componentIds[i];
    if (current) return m_behaviours;

    m_componentIds.clear();
    m_behaviours.clear();
    for (const auto& component : components) {
        // Physics components are recorded too, since the check above compares the complete
        // component list.
        m_componentIds.push_back(component->InstanceId());
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        if (behaviour && !IsPhysicsComponent(*behaviour)) m_behaviours.push_back(behaviour);
    }
    return m_behaviours;
}

} // namespace engine
