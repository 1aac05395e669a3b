/*
 * Moves the bird's physics body toward the target held by CBirdMoveManager and collects the stars
 * it touches. LateUpdate works out the next position each frame, and FixedUpdate hands the latest
 * one to the body in the physics step, but only once a click has been made.
 */
#include "game/skydrift/CBird.h"

#include "game/skydrift/CBirdMoveManager.h"
#include "game/skydrift/CEnemyBase.h"
#include "game/skydrift/RootManager.h"
#include "game/skydrift/SkinItem.h"

#include "game/data/user_Episode1.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace Skydrift {

void CBird::Awake() {
    instance = this;
    CObjectBase::Awake();
    UpdateSkin();
}

void CBird::Init() {
    m_ObjectType = eType::BIRD;
    m_Rigidbody2D = GetComponent<engine::Rigidbody2D>();
}

void CBird::UpdateSkin() {
    user_Episode1* record = RootManager::Exists() ? RootManager::Episode1() : nullptr;
    if (!record) {
        if (defaultSkinObject) defaultSkinObject->SetActive(true);
        return;
    }
    // The bird is what the player steers: an unknown body shows the default one rather than nothing.
    SkinItem::WearOrDefault(skinItems, "Spirit:", record->EquipedSkinSpiritBody, defaultSkinObject);
    SkinItem::Wear(skinItems, "Aura:", record->EquipedSkinSpiritAura);
}

void CBird::LateUpdate() {
    if (!m_Rigidbody2D) return;
    // At 60 frames a second this covers about a third of the remaining distance per frame. From
    // 0.05 seconds a frame upwards the factor is held at 1, so a slow frame lands on the target
    // instead of passing it.
    float t = engine::Mathf::Clamp01(engine::Time::DeltaTime() * 20);
    targetPos = engine::Vec2::Lerp(m_Rigidbody2D->Position(), CBirdMoveManager::Instance().MousePos(), t);
}

// Until the first click of a run the velocity is zeroed in each physics step, so a push from a
// contact cannot make the bird drift.
void CBird::FixedUpdate() {
    if (!m_Rigidbody2D) return;
    if (CBirdMoveManager::Instance().m_bWasClicked)
        m_Rigidbody2D->MovePosition(targetPos);
    else
        m_Rigidbody2D->SetVelocity({});
}

void CBird::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    auto* object = other->GetGameObject()->GetComponentInParent<CObjectBase>();
    if (object && !object->IsDestroyed() && object->ObjectType() == eType::STAR) static_cast<CEnemyBase*>(object)->RemoveEvent();
}

void CBird::Fields(engine::FieldVisitor& v) {
    v.Field("defaultSkinObject", defaultSkinObject);
    v.Field("skinItems", skinItems);
}

} // namespace Skydrift
