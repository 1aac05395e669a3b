#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

// Per-scene state owned by an engine module (the physics world, for one).
class SceneService {
public:
    virtual ~SceneService() = default;
};

// A loaded tree of root objects.
class Scene {
public:
    explicit Scene(std::string name, int handle);
    ~Scene();

    const std::string& Name() const { return m_name; }
    int Handle() const { return m_handle; }
    bool IsLoaded() const { return m_loaded; }
    // Roots that are not destroyed.
    std::vector<GameObject*> Roots() const;
    const std::vector<std::unique_ptr<GameObject>>& RootObjects() const { return m_roots; }
    GameObject* FindRoot(const std::string& name) const;

    template <typename T>
    T& Service() {
        auto& slot = m_services[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<T>(*this);
        return static_cast<T&>(*slot);
    }
    template <typename T>
    T* FindService() const {
        auto it = m_services.find(std::type_index(typeid(T)));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Engine internals.
    GameObject* AddRoot(std::unique_ptr<GameObject> root);
    std::unique_ptr<GameObject> TakeRoot(GameObject* root);
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    // While held, objects attached to the scene stay inactive, so that a loading scene wakes all at once.
    void HoldActivation(bool hold) { m_activationHeld = hold; }
    bool ObjectsCanBeActive() const { return m_loaded && !m_activationHeld; }
    void SetRootIndex(GameObject* root, std::size_t index);
    void DestroyAllRoots();
    void ReleaseServices() { m_services.clear(); }

private:
    std::string m_name;
    int m_handle;
    bool m_loaded = true;
    bool m_activationHeld = false;
    std::vector<std::unique_ptr<GameObject>> m_roots;
    std::unordered_map<std::type_index, std::unique_ptr<SceneService>> m_services;
};

} // namespace engine
