/*
 * Makes short-lived copies of effect objects and clears each away with a timed task once its own
 * measured play time is over. The world effects share one path through Play, while the bomb and
 * the star tails are only made here and handed on to the caller or to CStarTail. When a manager,
 * template or parent is absent the request ends without an effect, and a callback passed with it
 * is then not run.
 */
#include "game/skydrift/CEffectManager.h"

#include "game/skydrift/CCameraManager.h"
#include "game/skydrift/CResultPopup.h"
#include "game/skydrift/CStarTail.h"
#include "game/skydrift/CTemplateManager.h"
#include "game/skydrift/CUIManager.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/anim/FrameAnimation.h"
#include "engine/render/ParticleSystem.h"

#include <algorithm>

namespace Skydrift {

namespace {
constexpr float kDefaultPlaySeconds = 0.6f;
constexpr float kBombOffset = 18.7f;  // right of the field's centre
} // namespace

// Takes the longest time found in the object and its children, switched-off ones included. A
// particle system of 1 second whose particles live up to 0.5 gives 1.5; a 20-frame animation at 10
// frames per second gives 2, so the answer is 2.
float CEffectManager::PlaySeconds(const engine::GameObject& effect) {
    float seconds = 0;
    for (auto* particles : effect.GetComponentsInChildren<engine::ParticleSystem>(true))
        seconds = std::max(seconds, particles->duration + particles->startLifetime.max);
    for (auto* frames : effect.GetComponentsInChildren<engine::FrameAnimation>(true)) {
        // A rate of zero would divide by zero, so such an animation adds nothing to the time.
        if (frames->framesPerSecond > 0) seconds = std::max(seconds, frames->FrameCount() / frames->framesPerSecond);
    }
    return seconds > 0 ? seconds : kDefaultPlaySeconds;
}

engine::GameObject* CEffectManager::CreateBomb() {
    CTemplateManager* templates = CTemplateManager::Instance();
    if (!templates || !templates->BombObj()) return nullptr;
    // The field's left-to-right axis is world y, so the camera's half width is used as a height: a
    // half width of 20 puts the bomb at y 38.7.
    float y = CCameraManager::Instance()->MainCamHalfWidth() + kBombOffset;
    return engine::Instantiate(templates->BombObj(), {0, y, 0}, templates->BombObj()->GetTransform()->LocalRotation());
}

void CEffectManager::Play(engine::GameObject* effect, engine::Vec3 pos) {
    if (!effect) return;
    engine::GameObject* made = engine::Instantiate(effect, pos, effect->GetTransform()->LocalRotation());
    if (!made) return;
    for (auto* particles : made->GetComponentsInChildren<engine::ParticleSystem>()) particles->Play();
    // The time is measured on the copy, and the task runs apart from the caller, so Play returns
    // at once.
    StartTask(DestroyAfter(made, PlaySeconds(*made)));
}

void CEffectManager::CreateStarGainEffect(engine::Transform* parent, std::function<void()> callback) {
    CTemplateManager* templates = CTemplateManager::Instance();
    if (!templates || !templates->StarGainEffect()) return;
    engine::GameObject* effect = engine::Instantiate(templates->StarGainEffect(), parent);
    if (!effect) return;
    effect->GetTransform()->SetLocalPosition({0, 0, 0});
    float seconds = PlaySeconds(*effect);
    StartTask(DestroyAfter(effect, seconds));
    // The callback waits in its own task, so it still runs if the effect is destroyed early, for
    // instance along with its parent.
    if (callback) StartTask(Callback(seconds, std::move(callback)));
}

CStarTail* CEffectManager::MakeStarTail(engine::GameObject* parent) {
    CTemplateManager* templates = CTemplateManager::Instance();
    if (!templates || !templates->StarTail() || !parent) return nullptr;
    engine::GameObject* tail = engine::Instantiate(templates->StarTail(), parent->GetTransform());
    return tail ? tail->GetComponent<CStarTail>() : nullptr;
}

void CEffectManager::CreateStarTailInGame(engine::Transform* start, engine::Transform* goal, std::function<void()> callback) {
    CUIManager* hud = CUIManager::Instance();
    // The goal is passed twice because the star flies to it and the burst plays under it; the
    // result popup's version can name a separate parent.
    if (CStarTail* tail = MakeStarTail(hud ? hud->GetGameObject() : nullptr)) tail->Create(start, goal, goal, true, std::move(callback));
}

void CEffectManager::CreateStarTailInUI(engine::Transform* start, engine::Transform* goal, engine::Transform* endEffectParent,
                                        std::function<void()> callback) {
    // The stars fly over the result popup's counters.
    CResultPopup* result = CResultPopup::Instance();
    if (CStarTail* tail = MakeStarTail(result ? result->GetGameObject() : nullptr))
        tail->Create(start, goal, endEffectParent, false, std::move(callback));
}

// The callback must not be empty, since calling an empty std::function throws. It is taken by
// value so that it outlives the caller during the wait.
engine::Task CEffectManager::Callback(float time, std::function<void()> callback) {
    co_await engine::WaitSeconds(time);
    callback();
}

engine::Task CEffectManager::DestroyAfter(engine::Ref<engine::GameObject> effect, float seconds) {
    co_await engine::WaitSeconds(seconds);
    // The effect may have gone with its parent during the wait, so the reference is tested again
    // before use.
    if (effect) engine::GameObject::Destroy(effect);
}

void CEffectManager::Fields(engine::FieldVisitor& v) {
    v.Field("m_Effect", m_Effect);
    v.Field("m_KnockEffect", m_KnockEffect);
    v.Field("m_HitEffect", m_HitEffect);
}

} // namespace Skydrift
