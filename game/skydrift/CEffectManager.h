#pragma once

#include "game/skydrift/SceneFound.h"

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Vec3.h"

#include <functional>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace Skydrift {

class CStarTail;

// Makes the flight's effects. Each effect goes by itself once it has played.
class CEffectManager : public SceneFound<CEffectManager> {
public:
    engine::Ref<engine::GameObject> m_Effect;  // a collected coin
    engine::Ref<engine::GameObject> m_KnockEffect;  // a body knocked loose
    engine::Ref<engine::GameObject> m_HitEffect;  // a hit that ends the run

    // The bomb's sweep, right of the field's centre; its animation is in the template.
    engine::GameObject* CreateBomb();
    void CreateStarRemoveEffect(engine::Vec3 pos) { Play(m_Effect, pos); }
    void CreateKnockEffect(engine::Vec3 pos) { Play(m_KnockEffect, pos); }
    void CreateHitEffect(engine::Vec3 pos) { Play(m_HitEffect, pos); }
    // The star-gain effect under `parent`; `callback`, when given, runs once it has played.
    void CreateStarGainEffect(engine::Transform* parent, std::function<void()> callback);
    engine::Task Callback(float time, std::function<void()> callback);
    // A star flying from the game world to a counter on the in-game canvas; its burst plays at the goal.
    void CreateStarTailInGame(engine::Transform* start, engine::Transform* goal, std::function<void()> callback);
    // A star flying between two places of the result; its burst plays under `endEffectParent`.
    void CreateStarTailInUI(engine::Transform* start, engine::Transform* goal, engine::Transform* endEffectParent,
                            std::function<void()> callback);

    void Fields(engine::FieldVisitor& v) override;

    // How long an effect object plays: its frames, or its particles' cycle and their life, or a short default.
    static float PlaySeconds(const engine::GameObject& effect);

private:
    void Play(engine::GameObject* effect, engine::Vec3 pos);
    CStarTail* MakeStarTail(engine::GameObject* parent);
    engine::Task DestroyAfter(engine::Ref<engine::GameObject> effect, float seconds);
};

} // namespace Skydrift
