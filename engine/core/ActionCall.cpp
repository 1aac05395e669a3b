/*
 * Ties a call written as names to a live object and a registered method, then performs it. Bind
 * resolves the names and checks the argument once, so Invoke needs no lookup by name. The receiver
 * is held through a Ref and fetched again at each use, and a call that is unbound or has lost its
 * receiver does nothing.
 */
#include "engine/core/ActionCall.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// The cases follow the order of the alternatives in ActionCall::Constant and must change with it.
// Null means that no constant is given.
const ArgumentType* ConstantType(const ActionCall::Constant& constant) {
    switch (constant.index()) {
    case 1: return ArgumentTypeOf<int>();
    case 2: return ArgumentTypeOf<float>();
    case 3: return ArgumentTypeOf<std::string>();
    case 4: return ArgumentTypeOf<bool>();
    default: return nullptr;
    }
}

} // namespace

// Clears the old binding first and sets the new one only at the end, so a failed Bind leaves the
// call unbound.
std::string ActionCall::Bind(GameObject* object, const ArgumentType* passed, int rank) {
    m_receiver.Reset();
    m_method = nullptr;
    if (!object) return "no target object";
    const ComponentType* type = ComponentRegistry::Instance().Find(component);
    if (!type) return "'" + component + "' is not a registered type";
    Object* receiver = nullptr;
    if (!type->IsComponent()) {
        receiver = object;
    } else {
        for (const auto& candidate : object->Components()) {
            if (candidate->IsDestroyed() || candidate->Type() != type) continue;
            // Counts down over live components of exactly this type: with rank 1 the first match
            // lowers it to 0 and the second is taken.
            if (rank-- == 0) {
                receiver = candidate.get();
                break;
            }
        }
        if (!receiver) return "object '" + object->Name() + "' has no " + component + " component";
    }
    const RegisteredMethod* found = type->FindMethod(method);
    if (!found) return component + " has no method '" + method + "' that content may call";
    const ArgumentType* given = ConstantType(argument);
    const std::string what = component + "." + method;
    if (!found->argument) {
        if (given) return what + " takes no argument, but " + given->WithArticle() + " is given";
    } else if (!given) {
        if (found->argument != passed)
            return what + " takes " + found->argument->WithArticle() +
                   (passed ? ", but this action passes " + passed->WithArticle() : ": give it an \"argument\"");
    } else if (found->argument != given) {
        if (found->argument == ArgumentTypeOf<float>() && given == ArgumentTypeOf<int>()) {
            // The converted value replaces the stored one, so 3 becomes 3.0f here and Invoke later
            // hands over a float.
            argument = static_cast<float>(std::get<int>(argument));
        } else {
            return what + " takes " + found->argument->WithArticle() + ", not " + given->WithArticle();
        }
    }
    m_receiver = receiver;
    m_method = found;
    return {};
}

GameObject* ActionCall::ReceiverObject() const {
    Object* receiver = m_receiver.Get();
    if (!receiver) return nullptr;
    if (auto* component = dynamic_cast<Component*>(receiver)) return component->GetGameObject();
    // Bind stores either a component or the GameObject itself, so what is not a component must be
    // the object.
    return static_cast<GameObject*>(receiver);
}

// The reverse of the search in Bind: counts the live components of the same type that come before
// the receiver, so the result can be given to Bind as `rank` on another object.
int ActionCall::ReceiverRank() const {
    auto* receiver = dynamic_cast<Component*>(m_receiver.Get());
    if (!receiver) return 0;
    int rank = 0;
    for (const auto& candidate : receiver->GetGameObject()->Components()) {
        if (candidate.get() == receiver) return rank;
        if (!candidate->IsDestroyed() && candidate->Type() == receiver->Type()) ++rank;
    }
    return 0;
}

// A constant takes precedence over `passed`, which is used only when the call has none.
void ActionCall::Invoke(MethodArgument passed) const {
    Object* receiver = m_receiver.Get();
    const RegisteredMethod* method = m_method;
    if (!receiver || !method) return;
    switch (argument.index()) {
    case 1: return method->invoke(*receiver, MethodArgument::Of(std::get<int>(argument)));
    case 2: return method->invoke(*receiver, MethodArgument::Of(std::get<float>(argument)));
    case 3: return method->invoke(*receiver, MethodArgument::Of(std::get<std::string>(argument)));
    case 4: return method->invoke(*receiver, MethodArgument::Of(std::get<bool>(argument)));
    default:
        if (!method->argument) return method->invoke(*receiver, {});
        // Bind checked the list's type; a list invoked with the wrong value calls nothing.
        if (passed.Type() == method->argument) method->invoke(*receiver, passed);
    }
}

} // namespace engine
