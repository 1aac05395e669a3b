/*
 * Logs the name of a non-enemy flight object entering its trigger, found on the collider's object
 * or a parent, and changes no game state.
 */
#include "game/skydrift/CAngelTrigger.h"

#include "game/skydrift/CObjectBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"

namespace Skydrift {

void CAngelTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
    auto* object = other ? other->GetGameObject()->GetComponentInParent<CObjectBase>() : nullptr;
    if (object && object->ObjectType() != CObjectBase::eType::ENEMY) engine::Log::Info("name = {}", object->Name());
}

} // namespace Skydrift
