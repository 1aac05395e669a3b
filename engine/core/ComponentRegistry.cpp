#include "engine/core/ComponentRegistry.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(const std::string& name, std::type_index type, Factory factory) {
    m_factories[name] = std::move(factory);
    m_names.insert_or_assign(type, name);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = m_factories.find(std::string(name));
    return it == m_factories.end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) const { return m_factories.count(std::string(name)) > 0; }

std::string ComponentRegistry::NameOf(const Component& component) const {
    auto it = m_names.find(std::type_index(typeid(component)));
    return it == m_names.end() ? std::string{} : it->second;
}

} // namespace engine
