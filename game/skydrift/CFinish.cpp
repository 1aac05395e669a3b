/*
 * Ends the run as a SUCCESS when a collider of the heroine enters the trigger. RestoreTilda is
 * called first, as SetState runs the whole end of the run before it returns.
 */
#include "game/skydrift/CFinish.h"

#include "game/skydrift/CAngel.h"
#include "game/skydrift/CGamePipeLineManager.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

namespace Skydrift {

void CFinish::OnTriggerEnter2D(engine::Collider2D* other) {
    CAngel* heroine = CAngel::instance;
    if (!other || !heroine || other->GetGameObject()->GetComponentInParent<CAngel>() != heroine) return;
    heroine->RestoreTilda();
    CGamePipeLineManager::Instance().SetState(CGamePipeLineManager::eState::SUCCESS);
}

} // namespace Skydrift
