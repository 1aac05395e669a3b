#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace engine {

// Component types by name, so that content files can name them. Each module registers its types
// in one explicit function (static registrars would be dropped by the linker from a static library).
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static ComponentRegistry& Instance();

    template <typename T>
    void Register(const std::string& name) {
        Register(name, std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(new T()); });
    }
    void Register(const std::string& name, std::type_index type, Factory factory);

    // Null when the name is unknown.
    std::unique_ptr<Component> Create(std::string_view name) const;
    bool Has(std::string_view name) const;
    // The registered name of a component's dynamic type, or empty.
    std::string NameOf(const Component& component) const;

private:
    std::unordered_map<std::string, Factory> m_factories;
    std::unordered_map<std::type_index, std::string> m_names;
};

} // namespace engine
