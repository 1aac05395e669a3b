#pragma once

#include "game/skydrift/CObjectBase.h"

#include "engine/core/Ref.h"

#include <functional>
#include <vector>

namespace engine {
class Collider2D;
class GameObject;
struct Collision2D;
} // namespace engine

namespace Skydrift {

class SkinItem;

// The heroine. She keeps her place along the flight and bobs across it; what she touches is judged
// here: pickups are collected, enemies are absorbed by the shield, survived once by chance, or end
// the run.
class CAngel : public CObjectBase {
public:
    static inline engine::Ref<CAngel> instance;
    // A uniform draw in [0, 1] for the survival chance.
    static inline std::function<float()> RandomValue;

    bool collisionChancesChecked = false;
    engine::Ref<engine::GameObject> defaultSkinObject;  // shown when there is no player record
    std::vector<engine::Ref<SkinItem>> skinItems;
    engine::Ref<engine::GameObject> shield;
    engine::Ref<engine::GameObject> shieldDestruction;
    bool hideShieldStarted = false;
    float hideTime = 0;
    float shieldDuration = 0.5f;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void RemoveWhenUseBomb() override {}
    void Fields(engine::FieldVisitor& v) override;

    void StartFly();
    void RestoreTilda();
    void CheckForShield();
    // A new run gives her the survival chance again and an unbroken shield.
    void InitForNewGame();
    void StartShieldDuration();
    void UpdateSkin();

protected:
    void Init() override;

private:
    void OnContact(engine::GameObject* other);
    void OnEnemyHit(CObjectBase& enemy);
    void HideShield();
};

} // namespace Skydrift
