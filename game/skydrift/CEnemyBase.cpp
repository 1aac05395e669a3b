/*
 * Turns an obstacle from a kinematic sensor riding with its screen into a dynamic falling body.
 * Init sets up the sensor, and the first touch or a bomb leads to StartEvent, which detaches it
 * from its group, switches the physics and pushes it. From then on Update raises the wanted
 * gravity, FixedUpdate hands it to the body, and Update removes the object once it is below the
 * field. Walls only make the bump sound.
 */
#include "game/skydrift/CEnemyBase.h"

#include "game/skydrift/CDataManager.h"
#include "game/skydrift/CEffectManager.h"
#include "game/skydrift/CEnemyGroup.h"
#include "game/skydrift/CEnemyManager.h"
#include "game/skydrift/CPartyManager.h"
#include "game/skydrift/FlightSfx.h"
#include "game/skydrift/PhysicsLayers.h"
#include "game/skydrift/RootManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Skydrift {

void CEnemyBase::InitParent() { m_Parent = GetComponentInParent<CEnemyGroup>(); }

void CEnemyBase::Init() {
    InitParent();
    bool wall = GetGameObject()->Layer() == PhysicsLayers::Wall;
    m_Col = GetComponent<engine::Collider2D>();
    if (m_Col && !wall) m_Col->SetIsTrigger(true);
    m_Rig = GetComponent<engine::Rigidbody2D>();
    m_ObjectType = eType::ENEMY;
    // The knock impulse is scaled by the mass, so a mass of zero or less is replaced with a small
    // positive one.
    if (m_Mass <= 0) m_Mass = 0.1f;
    if (m_Rig) {
        m_Rig->SetMass(m_Mass);
        m_Rig->SetLinearDrag(0);
        m_Rig->SetAngularDrag(0.05f);
        m_Rig->SetCollisionDetection(engine::CollisionDetectionMode2D::Continuous);
        m_Rig->SetSleepMode(engine::RigidbodySleepMode2D::NeverSleep);
        m_Rig->SetUseFullKinematicContacts(true);
    }
    requiredGravity = m_Gravity;
    if (m_Rig) {
        m_Rig->SetGravityScale(m_Gravity);
        m_Rig->SetBodyType(engine::RigidbodyType2D::Kinematic);
    }
    // With friction 1 and bounciness 0, the defaults, the collider keeps the surface values it
    // already has.
    if (m_Col && (m_Friction != 1 || m_Bounciness != 0)) {
        m_Col->SetFriction(m_Friction);
        m_Col->SetBounciness(m_Bounciness);
    }
    initDone = true;
}

void CEnemyBase::StartEvent() {
    // Collisions, triggers and the bomb can all arrive here for the same object; a second pass
    // would push it again.
    if (startedEvent) return;
    startedEvent = true;
    PlayFlightSfx("bump");
    // A welded group comes loose as one here.
    if (GetGameObject()->Layer() == PhysicsLayers::Wall) return;
    if (CEnemyGroup* group = m_Parent) group->ReleaseParent(this);
    // The body must be dynamic before the impulse below, because a kinematic body does not respond
    // to forces.
    if (m_Rig) m_Rig->SetBodyType(engine::RigidbodyType2D::Dynamic);
    if (m_Col) m_Col->SetIsTrigger(false);
    // Without a party manager the body is still released, but gets neither the push nor the
    // growing gravity.
    if (!CPartyManager::Instance()) {
        engine::Log::Info("Test it in actual game!");
        return;
    }
    m_bIsStartGravityPlus = true;
    if (RootManager::Exists()) {
        if (CDataManager* data = CDataManager::Instance()) scrollForStage = data->StageScroll();
    }
    // Multiplying by the mass makes the speed change the same for light and heavy bodies: at a
    // stage scroll of 1.5 it is 75 units per second towards lower y.
    if (m_Rig) m_Rig->AddForce(engine::Vec2(0, -1) * kKnockImpulse * m_Rig->Mass() * scrollForStage, engine::ForceMode2D::Impulse);
    if (CEffectManager* effects = CEffectManager::Instance()) effects->CreateKnockEffect(GetTransform()->Position());
}

void CEnemyBase::Update() {
    if (GetTransform()->Position().y < kFieldEndY) {
        RemoveEvent();
        return;
    }
    // From a gravity scale of 5, with an increase of 1 and a stage scroll of 1, two seconds of
    // falling give 7.
    if (m_bIsStartGravityPlus) requiredGravity += engine::Time::DeltaTime() * m_GravityIncreasePerSecWhenCrashed * scrollForStage;
}

void CEnemyBase::FixedUpdate() {
    if (m_Rig) m_Rig->SetGravityScale(requiredGravity);
}

void CEnemyBase::RemoveEvent() {
    CEnemyManager::Instance().Remove(this);
    engine::GameObject::Destroy(GetGameObject());
}

void CEnemyBase::RemoveWhenUseBomb() {
    // Releasing first moves the object from its group's list to the enemy manager's, which
    // RemoveEvent then takes it off. For one already loose this call does nothing.
    StartEvent();
    RemoveEvent();
}

void CEnemyBase::Fields(engine::FieldVisitor& v) {
    v.Field("m_Mass", m_Mass);
    v.Field("m_Gravity", m_Gravity);
    v.Field("m_Friction", m_Friction);
    v.Field("m_Bounciness", m_Bounciness);
    v.Field("m_GravityIncreasePerSecWhenCrashed", m_GravityIncreasePerSecWhenCrashed);
}

} // namespace Skydrift
