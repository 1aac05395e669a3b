#pragma once

#include "engine/core/ArgumentType.h"
#include "engine/core/MethodArgument.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Component;
class Object;

// A method that content (action lists) and messages may call by name.
struct RegisteredMethod {
    std::string name;
    const ArgumentType* argument = nullptr;  // null: takes no value
    // The value's type is `argument` (callers check it); the receiver is of the registered type.
    std::function<void(Object& receiver, MethodArgument value)> invoke;

    bool Takes(const ArgumentType* type) const { return argument == type; }
};

// What the registry knows of one type that content names: how to make it, when its hooks run and the
// methods it offers. The "GameObject" entry has methods only: it is no component.
class ComponentType {
public:
    ComponentType(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> factory)
        : m_name(std::move(name)), m_type(type), m_factory(std::move(factory)) {}

    const std::string& Name() const { return m_name; }
    std::type_index Type() const { return m_type; }
    // Lower runs first; see ComponentRegistry.h.
    int RunOrder() const { return m_runOrder; }
    bool IsComponent() const { return static_cast<bool>(m_factory); }
    std::unique_ptr<Component> Create() const;

    // Null when the type offers no method of that name.
    const RegisteredMethod* FindMethod(std::string_view name) const;
    // Kept at fixed addresses: action lists hold pointers to them.
    const std::deque<RegisteredMethod>& Methods() const { return m_methods; }

    void SetRunOrder(int order) { m_runOrder = order; }
    // A method of the same name is replaced in place.
    void AddMethod(RegisteredMethod method);
    // The same name registered again for another C++ type starts afresh.
    void Reset(std::type_index type, std::function<std::unique_ptr<Component>()> factory);

private:
    std::string m_name;
    std::type_index m_type;
    std::function<std::unique_ptr<Component>()> m_factory;
    int m_runOrder = 0;
    std::deque<RegisteredMethod> m_methods;
};

} // namespace engine
