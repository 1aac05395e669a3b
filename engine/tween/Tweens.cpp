/*
 * Builds the tweens for common uses and hands them to the engine's TweenSystem. The functions that
 * animate a transform wrap its getters and setters in lambdas, or make a PathTween, and pass
 * through Start, which ties the tween to its target and adds it. Kill, KillAll and IsTweening go
 * straight to the system.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace engine::Tweens {

TweenHandle Start(std::shared_ptr<Tween> tween, const Object* target) {
    // A null target is skipped, so one already set on the tween is kept.
    if (target) tween->SetTarget(target);
    TweenSystem* system = TweenSystem::Instance();
    if (!system) {
        Log::Error("a tween was started with no engine running; it will not run");
        // The empty handle lets the caller's chained settings run without effect.
        return {};
    }
    return system->Add(std::move(tween));
}

TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue, const Object* target) {
    // No getter is needed, because SetFrom fills the start value and Begin then leaves it alone.
    // From 2 to 6, an eased progress of 0.25 hands 3 to onValue.
    auto tween = std::make_shared<ValueTween<float>>(nullptr, std::move(onValue), to, duration);
    tween->SetFrom(from);
    return Start(std::move(tween), target);
}

TweenHandle Alpha(std::function<Color()> get, std::function<void(Color)> set, float alpha, float duration, const Object* target) {
    // The setter reads the colour again at each step, so changes made to its other channels
    // meanwhile are kept.
    return To<float>([get] { return get().a; }, [get, set](float a) { set(get().WithAlpha(a)); }, alpha, duration, target);
}

TweenHandle Move(Transform* t, Vec3 to, float duration) {
    // The lambdas hold a raw pointer; passing the transform as target as well is what ends the
    // tween when it is destroyed.
    return To<Vec3>([t] { return t->Position(); }, [t](Vec3 p) { t->SetPosition(p); }, to, duration, t);
}

TweenHandle MoveX(Transform* t, float x, float duration) {
    return To<float>([t] { return t->Position().x; }, [t](float v) {
        // The other axes are read afresh at each step, so MoveX and MoveY can run together on one
        // transform.
        Vec3 p = t->Position();
        t->SetPosition({v, p.y, p.z});
    }, x, duration, t);
}

TweenHandle MoveY(Transform* t, float y, float duration) {
    return To<float>([t] { return t->Position().y; }, [t](float v) {
        Vec3 p = t->Position();
        t->SetPosition({p.x, v, p.z});
    }, y, duration, t);
}

TweenHandle MoveLocal(Transform* t, Vec3 to, float duration) {
    return To<Vec3>([t] { return t->LocalPosition(); }, [t](Vec3 p) { t->SetLocalPosition(p); }, to, duration, t);
}

TweenHandle MoveLocalX(Transform* t, float x, float duration) {
    return To<float>([t] { return t->LocalPosition().x; }, [t](float v) {
        Vec3 p = t->LocalPosition();
        t->SetLocalPosition({v, p.y, p.z});
    }, x, duration, t);
}

TweenHandle MoveLocalY(Transform* t, float y, float duration) {
    return To<float>([t] { return t->LocalPosition().y; }, [t](float v) {
        Vec3 p = t->LocalPosition();
        t->SetLocalPosition({p.x, v, p.z});
    }, y, duration, t);
}

TweenHandle Scale(Transform* t, Vec3 to, float duration) {
    return To<Vec3>([t] { return t->LocalScale(); }, [t](Vec3 s) { t->SetLocalScale(s); }, to, duration, t);
}

TweenHandle Rotate(Transform* t, float degrees, float duration) {
    // Interpolates the plain number and does not look for the shorter way round: from 350 to 10 it
    // runs down through 180.
    return To<float>([t] { return t->LocalRotation(); }, [t](float r) { t->SetLocalRotation(r); }, degrees, duration, t);
}

TweenHandle Path(Transform* t, std::vector<Vec3> points, float duration, PathOptions options) {
    return Start(std::make_shared<PathTween>(t, std::move(points), options, duration, false), t);
}

TweenHandle PathAtSpeed(Transform* t, std::vector<Vec3> points, float speed, PathOptions options) {
    // The final true makes the number before it a speed; Path passes false for a duration.
    return Start(std::make_shared<PathTween>(t, std::move(points), options, speed, true), t);
}

int Kill(const Object* target, bool complete) {
    TweenSystem* system = TweenSystem::Instance();
    // Without an engine there is nothing to kill, so the count is 0.
    return system ? system->Kill(target, complete) : 0;
}

void KillAll(bool complete) {
    if (TweenSystem* system = TweenSystem::Instance()) system->KillAll(complete);
}

bool IsTweening(const Object* target) {
    TweenSystem* system = TweenSystem::Instance();
    return system && system->IsTweening(target);
}

} // namespace engine::Tweens
