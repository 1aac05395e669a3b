#pragma once

#include "engine/core/MethodArgument.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <string>
#include <variant>

namespace engine {

class GameObject;
struct RegisteredMethod;

// One call of an action list: a registered method of a component (or of the object itself, as
// component "GameObject") on the object at `target`, with an optional constant argument.
class ActionCall {
public:
    using Constant = std::variant<std::monostate, int, float, std::string, bool>;

    std::string target;     // path as written, relative to the file's root
    std::string component;  // registered type name
    std::string method;
    Constant argument;      // none: the method takes nothing, or the value the list passes on

    // Finds the component on `object` (the `rank`-th of its type) and the method, and checks the
    // constant against what the method takes (`passed`: the type of the value the list hands on, or
    // null). An int constant for a float method becomes a float. Empty on success, else what is wrong.
    std::string Bind(GameObject* object, const ArgumentType* passed, int rank = 0);
    bool IsBound() const { return m_method != nullptr; }
    // Null when unbound or when the receiver was destroyed.
    Object* Receiver() const { return m_receiver.Get(); }
    GameObject* ReceiverObject() const;
    // Which of the components of its type on its object the receiver is (0 for the first).
    int ReceiverRank() const;
    const RegisteredMethod* Method() const { return m_method; }

    // Calls the method unless the receiver is gone; `passed` goes to a method that takes a value when
    // there is no constant.
    void Invoke(MethodArgument passed) const;

private:
    Ref<Object> m_receiver;
    const RegisteredMethod* m_method = nullptr;
};

} // namespace engine
