#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/SceneManager.h"

namespace engine {

template <typename T>
T* GameObject::GetComponent() const {
    for (const auto& c : m_components) {
        if (c->IsDestroyed()) continue;
        if (auto* t = ComponentCast<T>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components) {
        if (c->IsDestroyed()) continue;
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (IsDestroyed() || (!includeInactive && !m_activeInHierarchy)) return;
    for (const auto& c : m_components) {
        if (c->IsDestroyed()) continue;
        if (auto* t = ComponentCast<T>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : m_children) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->m_parent) {
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <typename F>
void GameObject::ForEachObject(bool includeInactive, F&& fn) {
    SceneManager* scenes = SceneManager::Instance();
    if (!scenes) return;
    for (Scene* scene : scenes->LoadedScenes()) {
        for (GameObject* root : scene->Roots()) {
            if (!root->Visit(includeInactive, fn)) return;
        }
    }
}

template <typename F>
bool GameObject::Visit(bool includeInactive, F&& fn) {
    if (IsDestroyed() || (!includeInactive && !m_activeInHierarchy)) return true;
    if (!fn(this)) return false;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (!m_children[i]->Visit(includeInactive, fn)) return false;
    }
    return true;
}

template <typename T, typename Send>
bool GameObject::WithMessageValue(const T& value, Send&& send) {
    using V = detail::MessageValue<T>;
    if constexpr (std::is_same_v<V, T>) {
        return send(MethodArgument::Of(value));
    } else {
        const V converted(value);
        return send(MethodArgument::Of(converted));
    }
}

template <typename T>
bool GameObject::SendMessage(std::string_view method, const T& value, SendMessageOptions options) {
    return WithMessageValue(value, [&](MethodArgument argument) { return SendMessage(method, argument, options); });
}

template <typename T>
bool GameObject::SendMessageUpwards(std::string_view method, const T& value, SendMessageOptions options) {
    return WithMessageValue(value, [&](MethodArgument argument) { return SendMessageUpwards(method, argument, options); });
}

template <typename T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    ForEachObject(includeInactive, [&](GameObject* o) {
        if (!found) found = o->GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <typename T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    ForEachObject(includeInactive, [&](GameObject* o) {
        for (T* t : o->GetComponents<T>()) out.push_back(t);
        return true;
    });
    return out;
}

} // namespace engine
