#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"

namespace engine::ExecuteEvents {

// True when the component may take events: a behaviour must be enabled on an active object.
inline bool CanHandle(Component* c) {
    if (c->IsDestroyed()) return false;
    if (auto* b = ComponentCast<Behaviour>(c)) return b->IsActiveAndEnabled();
    return c->GetGameObject()->ActiveInHierarchy();
}

template <typename Handler>
bool Has(GameObject* object) {
    if (!object) return false;
    for (const auto& c : object->Components())
        if (ComponentCast<Handler>(c.get()) && CanHandle(c.get())) return true;
    return false;
}

// The object itself or the nearest ancestor that handles the event.
template <typename Handler>
GameObject* GetHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent())
        if (Has<Handler>(o)) return o;
    return nullptr;
}

// Calls `call(handler)` on every handler of the object; says whether there was one.
template <typename Handler, typename Call>
bool Execute(GameObject* object, Call&& call) {
    if (!object) return false;
    bool handled = false;
    // Handlers may add components; go by index.
    for (std::size_t i = 0; i < object->Components().size(); ++i) {
        Component* c = object->Components()[i].get();
        auto* handler = ComponentCast<Handler>(c);
        if (!handler || !CanHandle(c)) continue;
        call(*handler);
        handled = true;
    }
    return handled;
}

// Sends the event to the nearest object that handles it, starting at `object`; returns that object.
template <typename Handler, typename Call>
GameObject* ExecuteHierarchy(GameObject* object, Call&& call) {
    GameObject* target = GetHandler<Handler>(object);
    if (target) Execute<Handler>(target, call);
    return target;
}

} // namespace engine::ExecuteEvents
