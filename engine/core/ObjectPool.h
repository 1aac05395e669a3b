#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec3.h"

#include <cstddef>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// Hands out copies of one original (a template, {"template": "Skydrift/Bullet"} in content, or a scene
// object) and takes them back, so that bullets, coins and effects are made once and reused.
// Idle copies wait inactive under the pool's object. A copy handed out again sees OnDisable and
// OnEnable, not Awake and Start: reset its state in OnEnable. A copy destroyed by anyone else is
// simply forgotten.
class ObjectPool final : public Behaviour {
public:
    Ref<GameObject> original;
    int prewarm = 0;  // copies made when the pool wakes, so that the first uses cost nothing

    void Awake() override;
    void Fields(FieldVisitor& v) override;

    // An idle copy, or a new one, made active under `parent` (the pool's object when null) keeping its
    // local pose. Null, with the problem logged, when no copy can be made.
    GameObject* Get(Transform* parent = nullptr);
    // The same, at a world position and rotation.
    GameObject* Get(Vec3 position, float rotation, Transform* parent = nullptr);
    // Deactivates a copy this pool handed out and keeps it for the next Get. Anything else is left
    // alone (logged), and a copy already back is not taken twice.
    void Release(GameObject* copy);

    std::size_t IdleCount() const;
    // Copies made and not destroyed, idle or handed out.
    std::size_t Count() const;

private:
    GameObject* MakeIdle();
    GameObject* TakeIdle();
    GameObject* TakeUnder(Transform* parent);

    std::vector<Ref<GameObject>> m_idle;
    std::vector<Ref<GameObject>> m_made;
};

} // namespace engine
