#pragma once

#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AssetNeeds;
class ComponentType;
class GameObject;
class Transform;
class FieldVisitor;

// Something attached to a GameObject. Components without per-frame hooks derive from this directly.
class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return m_gameObject; }
    Transform* GetTransform() const;
    const std::string& Name() const;

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    // Lifecycle: Awake once, the first time the object is active in the hierarchy; OnDestroy once, if awoken.
    virtual void Awake() {}
    virtual void OnDestroy() {}

    // Lists the serialised fields by name (templates, copies, the tree dump).
    virtual void Fields(FieldVisitor&) {}
    // Names the pictures and sounds this component will show or play, so that a loading scene has
    // them made before it wakes.
    virtual void DeclareAssets(AssetNeeds&) const {}

    // Starts a task owned by this component: it ends when the object is destroyed or deactivated.
    TaskHandle StartTask(Task task);
    void StopAllTasks();

    // Changes whenever tasks of this component must end (deactivation, destroy, StopAllTasks).
    std::uint32_t TaskEpoch() const { return m_taskEpoch; }
    bool IsAwake() const { return m_awoken; }

    // The registry's entry for this component's type (null when it is not registered).
    const ComponentType* Type() const { return m_type; }
    int RunOrder() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    GameObject* m_gameObject = nullptr;
    const ComponentType* m_type = nullptr;
    bool m_awoken = false;
    std::uint32_t m_taskEpoch = 0;
};

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <typename T> T* Component::GetComponent() const { return m_gameObject->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const { return m_gameObject->GetComponentInParent<T>(); }
} // namespace engine
