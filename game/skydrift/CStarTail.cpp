/*
 * Flies a star in a straight, even-paced line to its goal, then finishes once: burst, callback,
 * destruction. The end-effect parent and callback are stored before the flight because arrival
 * reads them later.
 */
#include "game/skydrift/CStarTail.h"

#include "game/skydrift/CEffectManager.h"
#include "game/skydrift/ExtensionMethods.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace Skydrift {

void CStarTail::Create(engine::Transform* start, engine::Transform* goal, engine::Transform* endEffectParent, bool bIsStartIsInGame,
                       std::function<void()> callback) {
    m_EndEffectParent = endEffectParent;
    m_CompleteCallback = std::move(callback);
    engine::Transform* transform = GetTransform();
    transform->SetLocalScale({1, 1, 1});
    if (start) {
        auto* rect = GetComponent<engine::RectTransform>();
        if (bIsStartIsInGame && rect) rect->SetAnchoredPosition(ExtensionMethods::ToUiValue(start->Position()));
        else transform->SetPosition(start->Position());
    }
    // With no goal the star arrives at once, so the callback runs before Create returns.
    if (!goal) {
        Arrived();
        return;
    }
    engine::Tweens::Move(transform, goal->Position(), kFlightSeconds).SetEase(engine::Ease::Linear).OnComplete([this] { Arrived(); });
}

void CStarTail::Arrived() {
    if (CEffectManager* effects = CEffectManager::Instance()) effects->CreateStarGainEffect(m_EndEffectParent, nullptr);
    // The callback is moved into a local and runs from there; an empty one is skipped. Destruction
    // is requested only after it returns.
    if (auto callback = std::move(m_CompleteCallback)) callback();
    engine::GameObject::Destroy(GetGameObject());
}

} // namespace Skydrift
