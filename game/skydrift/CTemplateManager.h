#pragma once

#include "game/skydrift/SceneFound.h"

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace Skydrift {

// The flight scene's templates that code makes objects from.
class CTemplateManager : public SceneFound<CTemplateManager> {
public:
    engine::Ref<engine::GameObject> m_GoalObj;  // the goal line
    engine::Ref<engine::GameObject> m_CatFootObj;  // the bomb's sweep
    engine::Ref<engine::GameObject> m_StarGainEffectObj;
    engine::Ref<engine::GameObject> m_StarTailEffect;

    engine::GameObject* GoalObject() const { return m_GoalObj.Get(); }
    engine::GameObject* BombObj() const { return m_CatFootObj.Get(); }
    engine::GameObject* StarGainEffect() const { return m_StarGainEffectObj.Get(); }
    engine::GameObject* StarTail() const { return m_StarTailEffect.Get(); }

    void Fields(engine::FieldVisitor& v) override;
};

} // namespace Skydrift
