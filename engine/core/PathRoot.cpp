/*
 * Translates between path strings and objects, starting from m_tops: the children of a template's
 * root, or a scene's roots. That list is a snapshot of raw pointers, so the objects must outlive
 * the PathRoot, and tops added later are not seen.
 */
#include "engine/core/PathRoot.h"

#include "engine/core/GameObject.h"

namespace engine {

PathRoot PathRoot::OfObject(GameObject* root) {
    PathRoot result;
    result.m_object = root;
    for (const auto& child : root->Children()) result.m_tops.push_back(child.get());
    return result;
}

PathRoot PathRoot::OfRoots(std::vector<GameObject*> roots) {
    PathRoot result;
    result.m_tops = std::move(roots);
    return result;
}

// Consumes one name per round: for "A/B" it finds A among the tops, then B among A's children. "."
// and an empty path give the root object, which is null for a scene.
GameObject* PathRoot::Resolve(std::string_view path) const {
    if (path == "." || path.empty()) return m_object;
    const std::vector<GameObject*>* candidates = &m_tops;
    std::vector<GameObject*> children;
    GameObject* current = nullptr;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        current = nullptr;
        for (GameObject* candidate : *candidates) {
            if (!candidate->IsDestroyed() && candidate->Name() == name) {
                current = candidate;
                break;
            }
        }
        if (!current) return nullptr;
        children.clear();
        for (const auto& child : current->Children()) children.push_back(child.get());
        candidates = &children;
    }
    return current;
}

std::optional<std::string> PathRoot::PathOf(const GameObject* target) const {
    if (!target) return std::nullopt;
    if (target == m_object) return std::string(".");
    std::string path;
    // Climbs from the target, putting each name in front, until it reaches a top. Running out of
    // parents first means the target lies outside.
    for (const GameObject* o = target; o; o = o->Parent()) {
        bool isTop = false;
        for (GameObject* top : m_tops) isTop = isTop || top == o;
        path = path.empty() ? o->Name() : o->Name() + "/" + path;
        if (isTop) return path;
    }
    return std::nullopt;
}

} // namespace engine
