/*
 * Owns the object tree and drives the lifecycle of its components. Objects own their components
 * and children, while parent and scene are plain back pointers. A change of active flag, parent or
 * scene ends in RefreshActiveInHierarchy, which wakes or disables the subtree when the stored
 * state no longer fits. Trees are marked first and their callbacks follow in run order, so a
 * callback sees a settled tree. Destroy marks and queues; ReleaseDestroyed later runs the last
 * callbacks and frees.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

namespace {
// Stable, so that within one run order the given order holds.
template <typename T>
void SortByRunOrder(std::vector<T*>& list) {
    auto lower = [](const T* a, const T* b) { return a->RunOrder() < b->RunOrder(); };
    if (!std::is_sorted(list.begin(), list.end(), lower)) std::stable_sort(list.begin(), list.end(), lower);
}

Scene* SceneOrActive(Scene* scene) {
    if (scene) return scene;
    SceneManager* scenes = SceneManager::Instance();
    if (!scenes) return nullptr;
    if (!scenes->ActiveScene()) scenes->CreateScene("Untitled");
    return scenes->ActiveScene();
}
} // namespace

GameObject::GameObject(std::string name) : m_name(std::move(name)) {
    // Goes in first, and Destroy refuses to remove a Transform, so GetTransform can take the front
    // of the list without a search.
    auto transform = std::make_unique<Transform>();
    transform->m_gameObject = this;
    m_components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Scene* scene) {
    return Attach(CreateDetached(std::move(name)), scene);
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

// The tree must not be null. When there is no scene it is freed on return, with nothing woken.
GameObject* GameObject::Attach(std::unique_ptr<GameObject> root, Scene* scene) {
    scene = SceneOrActive(scene);
    GameObject* raw = root.get();
    if (!scene) {
        Log::Error("GameObject::Attach: no engine is running; '{}' is dropped", raw->m_name);
        return nullptr;
    }
    scene->AddRoot(std::move(root));
    // Must precede the refresh, in which a root asks its scene whether it may be active.
    raw->SetSceneRecursive(scene);
    raw->RefreshActiveInHierarchy();
    return raw;
}

// The child must already be out of its former place, as only the new parent is written here. With
// three children, index 1 makes it the second, while 3 or the default (the largest size_t) appends
// it.
GameObject* GameObject::AdoptChild(std::unique_ptr<GameObject> child, std::size_t index) {
    GameObject* raw = child.get();
    raw->m_parent = this;
    if (index >= m_children.size()) m_children.push_back(std::move(child));
    else m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    raw->SetSceneRecursive(m_scene);
    raw->RefreshActiveInHierarchy();
    return raw;
}

Transform* GameObject::GetTransform() const { return static_cast<Transform*>(m_components.front().get()); }

std::string GameObject::Path() const {
    std::string path = m_name;
    for (const GameObject* p = m_parent; p; p = p->m_parent) path = p->m_name + "/" + path;
    return path;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    // Only this object's own flag changes: a child that was switched off by itself stays off when
    // the parent comes back.
    m_activeSelf = active;
    RefreshActiveInHierarchy();
}

// The parent's flag already sums up everything above it, so one step is enough. A detached root
// has no scene and stays inactive.
bool GameObject::ParentChainActive() const {
    if (m_parent) return m_parent->m_activeInHierarchy;
    return m_scene && m_scene->ObjectsCanBeActive();
}

// Does nothing when the state already fits, so an active object moved between two active parents
// gets neither OnDisable nor OnEnable.
void GameObject::RefreshActiveInHierarchy() {
    bool shouldBeActive = m_activeSelf && !IsDestroyed() && ParentChainActive();
    if (shouldBeActive && !m_activeInHierarchy) Activate();
    else if (!shouldBeActive && m_activeInHierarchy) Deactivate();
}

// The whole tree is marked active before the first Awake, so that Awake can find any of it.
void GameObject::Activate() {
    MarkActiveTree();
    WakeTree();
}

// A child whose own flag is off is passed over with all below it: with C under B under A and B
// off, only A is marked.
void GameObject::MarkActiveTree() {
    m_activeInHierarchy = true;
    for (auto& child : m_children)
        if (child->m_activeSelf && !child->IsDestroyed() && !child->m_activeInHierarchy) child->MarkActiveTree();
}

void GameObject::WakeTree() { WakeTrees({this}); }

// Every component of the trees, in run order. Callbacks may add components or children (those wake
// as they come) or deactivate objects, so each component is checked again just before its turn.
void GameObject::WakeTrees(const std::vector<GameObject*>& roots) {
    std::vector<Component*> components;
    for (GameObject* root : roots) root->CollectComponents(components, true);
    SortByRunOrder(components);
    for (Component* component : components)
        if (component->m_gameObject->m_activeInHierarchy) component->m_gameObject->AwakeAndEnable(component);
}

// An object's components come before its children's, an order the stable sort keeps among equal
// run orders. activeOnly tests the children, not this object.
void GameObject::CollectComponents(std::vector<Component*>& out, bool activeOnly) const {
    for (const auto& component : m_components) out.push_back(component.get());
    for (const auto& child : m_children)
        if (!activeOnly || child->m_activeInHierarchy) child->CollectComponents(out, activeOnly);
}

void GameObject::ActivateRoots(const std::vector<GameObject*>& roots) {
    // One list gives one run order across all roots: with order 10 in the first root and order 5
    // in the second, the second root's component wakes first.
    std::vector<GameObject*> marked;
    for (GameObject* root : roots) {
        if (root->m_activeInHierarchy || !root->m_activeSelf || root->IsDestroyed() || !root->ParentChainActive()) continue;
        root->MarkActiveTree();
        marked.push_back(root);
    }
    WakeTrees(marked);
}

void GameObject::AwakeAndEnable(Component* component) {
    if (component->IsDestroyed()) return;
    if (!component->m_awoken) {
        // Set before the call, so that an activation triggered from inside Awake does not run it a
        // second time.
        component->m_awoken = true;
        component->Awake();
    }
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    if (!behaviour || !behaviour->m_enabled || behaviour->m_live) return;
    // Awake may have deactivated the object or destroyed the component, so both are checked again
    // before it goes live.
    if (!m_activeInHierarchy || component->IsDestroyed()) return;
    Engine* engine = Engine::Instance();
    behaviour->m_live = true;
    engine->AddLive(behaviour);
    behaviour->OnEnable();
    // OnEnable may have turned the behaviour off again, and then no Start is queued.
    if (!behaviour->m_started && !behaviour->m_startQueued && behaviour->m_live) engine->QueueStart(behaviour);
}

// The whole tree is marked inactive before the first OnDisable, which then run in run order.
void GameObject::Deactivate() {
    std::vector<Behaviour*> disabled;
    MarkInactiveTree(disabled);
    SortByRunOrder(disabled);
    // One that a callback enabled again meanwhile has had its OnEnable: it stays.
    for (Behaviour* behaviour : disabled)
        if (!behaviour->m_live) behaviour->OnDisable();
}

// Takes live behaviours off the engine's list before any OnDisable runs. A destroyed one is
// skipped and keeps m_live, which tells RunDestroyCallbacks that its OnDisable is still due.
void GameObject::MarkInactiveTree(std::vector<Behaviour*>& disabled) {
    m_activeInHierarchy = false;
    Engine* engine = Engine::Instance();
    for (const auto& component : m_components) {
        ++component->m_taskEpoch;
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        if (behaviour && behaviour->m_live && !behaviour->IsDestroyed()) {
            behaviour->m_live = false;
            engine->RemoveLive(behaviour);
            disabled.push_back(behaviour);
        }
    }
    for (const auto& child : m_children)
        if (child->m_activeInHierarchy) child->MarkInactiveTree(disabled);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->m_gameObject = this;
    // Uses the concrete class, and is set before waking because Deliver passes over a component
    // without a type.
    raw->m_type = ComponentRegistry::Instance().TypeOf(std::type_index(typeid(*raw)));
    m_components.push_back(std::move(component));
    if (m_activeInHierarchy && !IsDestroyed()) AwakeAndEnable(raw);
    return raw;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    SceneManager* scenes = SceneManager::Instance();
    if (!scenes) return nullptr;
    if (nameOrPath.find('/') != std::string_view::npos) {
        // "/Canvas/Panel/Button" loses its leading slash and splits into root "Canvas" and rest
        // "Panel/Button"; "/Canvas" leaves an empty rest, which means the root itself.
        if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
        auto slash = nameOrPath.find('/');
        std::string_view rootName = nameOrPath.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
        for (Scene* scene : scenes->LoadedScenes()) {
            for (GameObject* root : scene->Roots()) {
                if (root->m_name != rootName || !root->ActiveInHierarchy()) continue;
                if (rest.empty()) return root;
                Transform* found = root->GetTransform()->Find(rest);
                if (found && found->GetGameObject()->ActiveInHierarchy()) return found->GetGameObject();
            }
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    ForEachObject(false, [&](GameObject* o) {
        if (o->m_name == nameOrPath) found = o;
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    ForEachObject(false, [&](GameObject* o) {
        if (o->m_tag == tag) found = o;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    ForEachObject(false, [&](GameObject* o) {
        if (o->m_tag == tag) out.push_back(o);
        return true;
    });
    return out;
}

bool GameObject::Deliver(std::string_view method, MethodArgument value) {
    if (!ActiveInHierarchy()) return false;
    bool taken = false;
    // By index: a handler may add components.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component* component = m_components[i].get();
        const ComponentType* type = component->Type();
        if (!type || component->IsDestroyed()) continue;
        const RegisteredMethod* handler = type->FindMethod(method);
        if (!handler) continue;
        if (!handler->argument) {
            handler->invoke(*component, {});
        } else if (handler->argument == value.Type()) {
            handler->invoke(*component, value);
        } else if (handler->argument == ArgumentTypeOf<float>() && value.Type() == ArgumentTypeOf<int>()) {
            // The only conversion made: int 3 arrives as 3.0f, while a float sent to an int method
            // ends in the error below.
            const float converted = static_cast<float>(value.As<int>());
            handler->invoke(*component, MethodArgument::Of(converted));
        } else {
            Log::Error("message '{}' to '{}': {}.{} takes {}, not {}", method, Path(), type->Name(), handler->name,
                       handler->argument->WithArticle(), value.Type() ? value.Type()->WithArticle() : std::string("nothing"));
            continue;
        }
        taken = true;
    }
    return taken;
}

void GameObject::ReportUnreceived(std::string_view method, const char* how) const {
    Log::Error("message '{}' {} '{}' has no receiver", method, how, Path());
}

bool GameObject::SendMessage(std::string_view method, MethodArgument value, SendMessageOptions options) {
    bool taken = Deliver(method, value);
    if (!taken && options == SendMessageOptions::RequireReceiver) ReportUnreceived(method, "to");
    return taken;
}

bool GameObject::SendMessageUpwards(std::string_view method, MethodArgument value, SendMessageOptions options) {
    bool taken = false;
    // Deliver stands on the left so that it is called on each ancestor even after one has taken
    // the message; an inactive object does not end the walk.
    for (GameObject* object = this; object; object = object->m_parent) taken = object->Deliver(method, value) || taken;
    if (!taken && options == SendMessageOptions::RequireReceiver) ReportUnreceived(method, "upwards from");
    return taken;
}

void GameObject::MarkTreeDestroyed() {
    MarkDestroyed();
    Engine* engine = Engine::Instance();
    for (auto& component : m_components) {
        component->MarkDestroyed();
        ++component->m_taskEpoch;
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()); behaviour && behaviour->m_live) {
            engine->RemoveLive(behaviour);  // m_live stays set: OnDisable is still due
        }
    }
    for (auto& child : m_children) child->MarkTreeDestroyed();
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    object->MarkTreeDestroyed();
    // Only the top object is queued, as it owns its descendants and they go with it.
    Engine::Instance()->QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (!component || component->IsDestroyed()) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroy: a Transform cannot be removed from '{}'", component->Name());
        return;
    }
    component->MarkDestroyed();
    ++component->m_taskEpoch;
    if (auto* behaviour = dynamic_cast<Behaviour*>(component); behaviour && behaviour->m_live) {
        Engine::Instance()->RemoveLive(behaviour);
    }
    Engine::Instance()->QueueDestroy(component);
}

// Callbacks of all the trees run before anything is freed here, so an OnDestroy can still reach
// other objects of the batch. If an object and its child are both listed, the child's components
// are collected twice, and the second visit finds their flags cleared.
void GameObject::ReleaseDestroyed(const std::vector<std::shared_ptr<LifeToken>>& objects) {
    std::vector<Component*> components;
    for (const auto& token : objects)
        if (auto* object = static_cast<GameObject*>(token->object)) object->CollectComponents(components, false);
    SortByRunOrder(components);
    for (Component* component : components) RunDestroyCallbacks(component);
    for (const auto& token : objects) {
        auto* object = static_cast<GameObject*>(token->object);
        if (!object) continue;  // freed with an ancestor
        object->m_activeInHierarchy = false;
        if (object->m_parent) object->m_parent->TakeChild(object);  // frees the object
        else if (object->m_scene) object->m_scene->TakeRoot(object);
    }
}

// A component that never had Awake gets no OnDestroy. Each flag is cleared before its call, so a
// repeated visit does nothing.
void GameObject::RunDestroyCallbacks(Component* component) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(component); behaviour && behaviour->m_live) {
        behaviour->m_live = false;
        behaviour->OnDisable();
    }
    if (component->m_awoken) {
        component->m_awoken = false;
        component->OnDestroy();
    }
}

void GameObject::ReleaseComponent(Component* component) {
    RunDestroyCallbacks(component);
    // Searched after the callbacks, since one of them may add a component and move the list's
    // storage. The erase frees the component.
    auto it = std::find_if(m_components.begin(), m_components.end(), [&](const auto& c) { return c.get() == component; });
    if (it != m_components.end()) m_components.erase(it);
}

// Hands ownership to the caller, so dropping the result frees the child. Scene and active state
// keep their old values until the caller places the object again.
std::unique_ptr<GameObject> GameObject::TakeChild(GameObject* child) {
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == child; });
    if (it == m_children.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    m_children.erase(it);
    owned->m_parent = nullptr;
    return owned;
}

void GameObject::SetSiblingIndex(GameObject* child, std::size_t index) {
    auto owned = TakeChild(child);
    if (!owned) return;
    owned->m_parent = this;
    // The child is already out of the list, so the index counts among the others: moving A of A,
    // B, C to 2 gives B, C, A, and 9 is cut to 2.
    index = std::min(index, m_children.size());
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void GameObject::SetSceneRecursive(Scene* scene) {
    m_scene = scene;
    for (auto& child : m_children) child->SetSceneRecursive(scene);
}

void GameObject::SetParentInternal(GameObject* parent, std::size_t index) {
    if (parent == m_parent && index == static_cast<std::size_t>(-1)) return;
    // Starts at the new parent itself, so an object cannot become its own parent either. Must run
    // before the object is taken out, since returning while self holds it would free it.
    for (GameObject* p = parent; p; p = p->m_parent) {
        if (p == this) {
            Log::Error("SetParent: '{}' cannot become a child of its own descendant", m_name);
            return;
        }
    }
    std::unique_ptr<GameObject> self;
    if (m_parent) self = m_parent->TakeChild(this);
    else if (m_scene) self = m_scene->TakeRoot(this);
    if (!self) {
        Log::Error("SetParent: '{}' is a detached root; attach it first", m_name);
        return;
    }
    if (parent) {
        parent->AdoptChild(std::move(self), index);
        return;
    }
    // A child taken out of a detached tree has no scene and goes to the active one; otherwise the
    // object keeps its scene.
    Scene* scene = m_scene ? m_scene : SceneOrActive(nullptr);
    scene->AddRoot(std::move(self));
    if (index != static_cast<std::size_t>(-1)) scene->SetRootIndex(this, index);
    SetSceneRecursive(scene);
    RefreshActiveInHierarchy();
}

void GameObject::MoveToScene(Scene* scene) {
    if (m_parent) {
        Log::Error("MoveToScene: '{}' is not a root object", m_name);
        return;
    }
    if (scene == m_scene || !m_scene) return;
    auto self = m_scene->TakeRoot(this);
    scene->AddRoot(std::move(self));
    SetSceneRecursive(scene);
    // Deactivates the tree if the new scene holds activation back; if both scenes allow it, an
    // active tree gets no callback.
    RefreshActiveInHierarchy();
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    // Only a root can change scene, so the whole tree around the object moves with it.
    GameObject* root = object;
    while (root->m_parent) root = root->m_parent;
    root->MoveToScene(SceneManager::Instance()->PersistentScene());
}

} // namespace engine
