/*
 * Owns a scene's root objects and hands out raw pointers to them. AddRoot takes ownership and
 * TakeRoot gives it back. Roots marked destroyed can still sit in m_roots, so Roots and FindRoot
 * skip them.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name, int handle) : m_name(std::move(name)), m_handle(handle) {}

Scene::~Scene() {
    // Objects go before services: components may still talk to the scene's physics world.
    m_roots.clear();
    m_services.clear();
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    out.reserve(m_roots.size());
    for (const auto& root : m_roots)
        if (!root->IsDestroyed()) out.push_back(root.get());
    return out;
}

GameObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& root : m_roots)
        if (!root->IsDestroyed() && root->Name() == name) return root.get();
    return nullptr;
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> root) {
    GameObject* raw = root.get();
    m_roots.push_back(std::move(root));
    return raw;
}

// Null, with the list unchanged, when `root` is not a root of this scene.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
    auto it = std::find_if(m_roots.begin(), m_roots.end(), [&](const auto& r) { return r.get() == root; });
    if (it == m_roots.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    m_roots.erase(it);
    return owned;
}

void Scene::SetRootIndex(GameObject* root, std::size_t index) {
    auto owned = TakeRoot(root);
    if (!owned) return;
    // The index counts after removal: with roots A, B, C, moving A to 2 gives B, C, A. Larger
    // values also mean the end.
    index = std::min(index, m_roots.size());
    m_roots.insert(m_roots.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void Scene::DestroyAllRoots() {
    // Loops over the copy that Roots returns, so changes to m_roots cannot disturb it.
    for (GameObject* root : Roots()) GameObject::Destroy(root);
}

} // namespace engine
