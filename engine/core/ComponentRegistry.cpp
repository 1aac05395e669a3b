/*
 * Maps names to owned type entries and C++ types back to those entries. Registration goes through
 * Add, which keeps both maps in step, and lookups give null or an empty string for what is
 * unknown.
 */
#include "engine/core/ComponentRegistry.h"

#include "engine/core/GameObject.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

// The null factory makes Find know this entry while Has says false and Create gives null.
ComponentRegistry::ComponentRegistry() {
    TypeRegistration<GameObject>(Add(std::string(GameObjectType), std::type_index(typeid(GameObject)), nullptr))
        .Method("SetActive", &GameObject::SetActive);
}

ComponentType& ComponentRegistry::Add(const std::string& name, std::type_index type, Factory factory) {
    auto it = m_byName.find(name);
    if (it == m_byName.end()) {
        it = m_byName.emplace(name, std::make_unique<ComponentType>(name, type, std::move(factory))).first;
    } else {
        // The old type is dropped only if it still leads here. With A and then B registered for X,
        // X leads to B, so moving A to Y leaves X alone.
        if (auto old = m_byType.find(it->second->Type()); old != m_byType.end() && old->second == it->second.get())
            m_byType.erase(old);
        // Reset in place keeps the entry's address, which m_byType and components point to.
        it->second->Reset(type, std::move(factory));
    }
    m_byType.insert_or_assign(type, it->second.get());
    return *it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    const ComponentType* type = Find(name);
    return type ? type->Create() : nullptr;
}

bool ComponentRegistry::Has(std::string_view name) const {
    const ComponentType* type = Find(name);
    return type && type->IsComponent();
}

std::string ComponentRegistry::NameOf(const Component& component) const {
    const ComponentType* type = TypeOf(std::type_index(typeid(component)));
    return type ? type->Name() : std::string{};
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::TypeOf(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

} // namespace engine
