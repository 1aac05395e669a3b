/*
 * Holds a type's factory, run order and methods, found by a linear search on the name.
 */
#include "engine/core/ComponentType.h"

#include "engine/core/Component.h"

namespace engine {

std::unique_ptr<Component> ComponentType::Create() const { return m_factory ? m_factory() : nullptr; }

const RegisteredMethod* ComponentType::FindMethod(std::string_view name) const {
    for (const RegisteredMethod& method : m_methods)
        if (method.name == name) return &method;
    return nullptr;
}

void ComponentType::AddMethod(RegisteredMethod method) {
    for (RegisteredMethod& existing : m_methods) {
        if (existing.name == method.name) {
            // Assigning in place keeps pointers to this method valid; they then see the new one.
            existing = std::move(method);
            return;
        }
    }
    m_methods.push_back(std::move(method));
}

void ComponentType::Reset(std::type_index type, std::function<std::unique_ptr<Component>()> factory) {
    // The same type keeps its methods and order; another type cannot, as the old methods expect
    // the old receiver.
    if (type != m_type) {
        m_methods.clear();
        m_runOrder = 0;
    }
    m_type = type;
    m_factory = std::move(factory);
}

} // namespace engine
