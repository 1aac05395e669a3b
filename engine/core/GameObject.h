#pragma once

#include "engine/core/MethodArgument.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;
class Component;
class Transform;
class Scene;

enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };

// A node of a scene: name, tag, layer, active flag, a Transform, components and children.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new object at the root of `scene` (the active scene when null); lifecycle calls run at once.
    static GameObject* Create(std::string name, Scene* scene = nullptr);
    // A new object in no scene: never active in the hierarchy until it is parented or attached.
    // Loaders build whole trees this way and attach them once every field is set.
    static std::unique_ptr<GameObject> CreateDetached(std::string name);
    // Puts a detached tree at the root of `scene` (the active scene when null).
    static GameObject* Attach(std::unique_ptr<GameObject> root, Scene* scene = nullptr);

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy && !IsDestroyed(); }
    void SetActive(bool active);

    Transform* GetTransform() const;
    Scene* GetScene() const { return m_scene; }
    GameObject* Parent() const { return m_parent; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return m_children; }
    // Slash-separated path from the scene root ("Canvas/Panel/Button").
    std::string Path() const;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // Active objects of the loaded scenes, by name, or by path from a root when `name` holds a '/'.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <typename T> static T* FindObjectOfType(bool includeInactive = false);
    template <typename T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    // Visits this object and its descendants depth first while `fn(GameObject*)` returns true.
    template <typename F> bool Visit(bool includeInactive, F&& fn);

    // Named messages: calls the registered method `method` (see TypeRegistration.h) of each component
    // of this object that offers one, handing `value` on (a method that takes nothing ignores it; an
    // int reaches a float method as a float). An object that is not active receives nothing; disabled
    // components do. A message nobody takes is ignored, or logged as an error with RequireReceiver.
    // True when some component took it.
    bool SendMessage(std::string_view method, MethodArgument value = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    bool SendMessage(std::string_view method, SendMessageOptions options) { return SendMessage(method, {}, options); }
    template <typename T>
    bool SendMessage(std::string_view method, const T& value, SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    // The same for this object and then each of its parents up to the root.
    bool SendMessageUpwards(std::string_view method, MethodArgument value = {},
                            SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    bool SendMessageUpwards(std::string_view method, SendMessageOptions options) { return SendMessageUpwards(method, {}, options); }
    template <typename T>
    bool SendMessageUpwards(std::string_view method, const T& value,
                            SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

    // Absent at once (Refs read null, finds skip it); lifecycle calls and freeing at the end of the frame.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // Moves a root object into the persistent scene, which survives scene changes.
    static void DontDestroyOnLoad(GameObject* object);

    // Makes a detached tree the last child (or the child at `index`) of this object.
    GameObject* AdoptChild(std::unique_ptr<GameObject> child, std::size_t index = static_cast<std::size_t>(-1));

    // Engine internals.
    void SetParentInternal(GameObject* parent, std::size_t index = static_cast<std::size_t>(-1));
    void MoveToScene(Scene* scene);
    // Activates roots whose scene stopped holding activation: all are marked active before any Awake runs.
    static void ActivateRoots(const std::vector<GameObject*>& roots);
    // Runs OnDisable/OnDestroy of the trees (in run order) and drops each from its parent.
    static void ReleaseDestroyed(const std::vector<std::shared_ptr<LifeToken>>& objects);
    void ReleaseComponent(Component* component);
    std::unique_ptr<GameObject> TakeChild(GameObject* child);
    void SetSiblingIndex(GameObject* child, std::size_t index);

private:
    explicit GameObject(std::string name);
    void RefreshActiveInHierarchy();
    void Activate();
    void MarkActiveTree();
    void WakeTree();
    static void WakeTrees(const std::vector<GameObject*>& roots);
    void CollectComponents(std::vector<Component*>& out, bool activeOnly) const;
    void Deactivate();
    void MarkInactiveTree(std::vector<Behaviour*>& disabled);
    void AwakeAndEnable(Component* component);
    void MarkTreeDestroyed();
    static void RunDestroyCallbacks(Component* component);
    void SetSceneRecursive(Scene* scene);
    bool ParentChainActive() const;
    bool Deliver(std::string_view method, MethodArgument value);
    void ReportUnreceived(std::string_view method, const char* how) const;
    template <typename T, typename Send> static bool WithMessageValue(const T& value, Send&& send);
    template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    template <typename F> static void ForEachObject(bool includeInactive, F&& fn);

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    GameObject* m_parent = nullptr;
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;  // [0] is the Transform
    std::vector<std::unique_ptr<GameObject>> m_children;
};

} // namespace engine

#include "engine/core/GameObject.inl"
