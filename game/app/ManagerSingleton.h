#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"

#include <typeinfo>

// Run order of the managers that live for the whole run: their hooks run before those of scene
// controllers (order 0), so a controller's Awake and Start find them awake and started.
inline constexpr int kManagerRunOrder = -100;

// Base of the managers that live for the whole run: the first one created wins and is kept across
// scene changes; any later one destroys itself at once. Register them with kManagerRunOrder. The base owns Awake and OnDestroy, so a
// manager cannot lose the rule by forgetting to call them; its own start-up work goes in Init.
template <typename T>
class ManagerSingleton : public engine::Behaviour {
public:
    static const engine::Ref<T>& instance() { return s_instance; }
    static inline bool isInitialized = false;

    void Awake() final {
        if (s_instance) {
            engine::Log::Info("Another instance of {} is already exist! Destroying self...", engine::TypeName(typeid(T)));
            engine::GameObject::Destroy(GetGameObject());
            return;
        }
        s_instance = static_cast<T*>(this);
        m_isInstance = true;
        if (!isInitialized) {
            engine::GameObject::DontDestroyOnLoad(GetTransform()->Root()->GetGameObject());
            isInitialized = true;
            Init();
        }
    }

    // The kept instance goes only when the program shuts down; a new run starts afresh.
    void OnDestroy() final {
        if (!m_isInstance) return;
        s_instance.Reset();
        isInitialized = false;
    }

protected:
    // Called once, on the first instance, after it has been kept across scene changes.
    virtual void Init() {}

private:
    static inline engine::Ref<T> s_instance;
    bool m_isInstance = false;
};
