#pragma once

#include "game/skydrift/CObjectBase.h"

#include "engine/core/Ref.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
struct Collision2D;
} // namespace engine

namespace Skydrift {

class CEnemyGroup;

// Anything of a screen that can be knocked loose. It rides along with its screen as a still,
// sensing body; the first touch releases it into the world as a falling body pushed backwards,
// falling ever faster until it leaves the field. Walls stay put.
class CEnemyBase : public CObjectBase {
public:
    float m_Mass = 1;
    float m_Gravity = 5;  // gravity scale
    float m_Friction = 1;
    float m_Bounciness = 0;
    float m_GravityIncreasePerSecWhenCrashed = 1;

    float requiredGravity = 0;
    bool m_bIsStartGravityPlus = false;
    bool initDone = false;
    bool startedEvent = false;
    float scrollForStage = 1;

    float Bounciness() const { return m_Bounciness; }
    engine::Rigidbody2D* Body() const { return m_Rig.Get(); }
    CEnemyGroup* Parent() const { return m_Parent.Get(); }

    void InitParent();
    void StartEvent() override;
    virtual void RemoveEvent();
    void RemoveWhenUseBomb() override;

    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D&) override { StartEvent(); }
    void OnTriggerEnter2D(engine::Collider2D*) override { StartEvent(); }
    void Fields(engine::FieldVisitor& v) override;

    // Released bodies leave the field, and the world, below this world y.
    static constexpr float kFieldEndY = -100;
    // The backwards push of a knocked-loose body, per unit of mass and of the stage's scroll.
    static constexpr float kKnockImpulse = 50;

protected:
    void Init() override;

private:
    engine::Ref<engine::Rigidbody2D> m_Rig;
    engine::Ref<engine::Collider2D> m_Col;
    engine::Ref<CEnemyGroup> m_Parent;
};

} // namespace Skydrift
