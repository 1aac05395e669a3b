/*
 * Animates an orb from pop-in to removal. Start launches the entry and, if the lifetime is not
 * negative, a task that waits, fades and destroys the object.
 */
#include "apps/lumivale/demo/DemoOrb.h"

#include "engine/core/Awaitables.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

namespace lumivale {

using namespace engine;

void DemoOrb::Fields(FieldVisitor& v) {
    v.Field("lifetime", lifetime);
    v.Field("glow", glow);
}

void DemoOrb::Start() {
    GetTransform()->SetLocalScale({0, 0, 1});
    Tweens::Scale(GetTransform(), {1, 1, 1}, 0.4f).SetEase(Ease::OutBack);
    if (lifetime >= 0) StartTask(LiveAndFade());
}

void DemoOrb::LateUpdate() {
    // The colour is copied over each frame, so the fade only has to change glow to reach the
    // sprite.
    if (auto* sprite = GetComponent<SpriteRenderer>()) sprite->color = glow;
}

Task DemoOrb::LiveAndFade() {
    co_await WaitSeconds(lifetime);
    Tweens::Alpha([this] { return glow; }, [this](Color c) { glow = c; }, 0.f, 0.3f, this);
    TweenHandle shrink = Tweens::Scale(GetTransform(), {0, 0, 1}, 0.3f).SetEase(Ease::InBack);
    // The fade and the shrinking both take 0.3 s, so one wait covers both before the object is
    // destroyed.
    co_await shrink.WaitForCompletion();
    GameObject::Destroy(GetGameObject());
}

} // namespace lumivale
