#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Which controller a scene singleton's instance names when more than one is created.
enum class SceneSingletonRule {
    FirstWins,   // the first keeps it; a later one destroys itself at once
    LatestWins,  // each new one takes it over
};

// Base of scene controllers reached through a static instance (`SceneScript_First::instance()`,
// `CGameManager::Instance()`): the instance lives with its scene and reads as null once the scene
// is gone. The base owns Awake, so a controller cannot lose the rule by forgetting to call it; its
// own creation work goes in Init, which runs only on a controller that keeps the instance.
template <typename T, SceneSingletonRule Rule = SceneSingletonRule::FirstWins>
class SceneSingleton : public engine::Behaviour {
public:
    // The game's classes name it either way.
    static const engine::Ref<T>& instance() { return s_instance; }
    static const engine::Ref<T>& Instance() { return s_instance; }

    void Awake() final {
        if (Rule == SceneSingletonRule::FirstWins && s_instance) {
            engine::GameObject::Destroy(GetGameObject());
            return;
        }
        s_instance = static_cast<T*>(this);
        Init();
    }

protected:
    virtual void Init() {}

private:
    static inline engine::Ref<T> s_instance;
};
