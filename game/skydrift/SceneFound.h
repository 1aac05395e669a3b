#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Skydrift {

// Base of the flight scene's managers that others reach through a static instance: it is looked
// up the first time it is asked for and kept until its object goes, so the scene's objects may
// ask for each other in any order while the scene is being made.
template <typename T>
class SceneFound : public engine::Behaviour {
public:
    static T* Instance() {
        if (!s_instance) s_instance = engine::GameObject::FindObjectOfType<T>(true);
        return s_instance.Get();
    }

private:
    static inline engine::Ref<T> s_instance;
};

} // namespace Skydrift
