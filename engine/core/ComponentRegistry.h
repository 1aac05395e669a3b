#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/TypeRegistration.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace engine {

// Component types by name, so that content files can name them, with their run order and the methods
// content and messages may call (see TypeRegistration.h). Each module registers its types in one
// explicit function (static registrars would be dropped by the linker from a static library), before
// any object of them is made.
//
// Run order: every batch of hook calls goes by the types' orders, lower first, and in the usual order
// within one order (Awake/OnEnable/OnDisable/OnDestroy: tree order of the objects made, enabled or
// destroyed together; Start: the order they were enabled; FixedUpdate/Update/LateUpdate: the order
// they went live). Contact hooks, pointer events and tasks follow the events, not the order.
// Unregistered types have order 0. docs/engine.md shows it at work.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    // The entry for the object itself: action calls may name it as their component ("SetActive").
    static constexpr std::string_view GameObjectType = "GameObject";

    static ComponentRegistry& Instance();

    template <typename T>
    TypeRegistration<T> Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered by name");
        return TypeRegistration<T>(Add(name, std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(new T()); }));
    }

    // Null when the name is unknown.
    std::unique_ptr<Component> Create(std::string_view name) const;
    bool Has(std::string_view name) const;
    // The registered name of a component's dynamic type, or empty.
    std::string NameOf(const Component& component) const;
    // Any type content names, the "GameObject" entry included; null when unknown.
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* TypeOf(std::type_index type) const;

private:
    ComponentRegistry();
    ComponentType& Add(const std::string& name, std::type_index type, Factory factory);

    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> m_byName;
    std::unordered_map<std::type_index, ComponentType*> m_byType;
};

} // namespace engine
