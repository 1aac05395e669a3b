#pragma once

// Starting tweens. Each returns a handle for chaining settings (TweenHandle.h):
//   Tweens::MoveX(tilda, 5, 1.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
//   Tweens::To(Time::TimeScale, Time::SetTimeScale, 0.f, 0.2f).SetUnscaled();
//   Tweens::Value(0.9f, 1.2f, 0.05f, [&](float v) { zoom = v; }).SetEase(Ease::OutExpo);
//   Tweens::PathAtSpeed(t, points, 10, {.local = true}).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
// Tweens of a transform end when it is destroyed; give other tweens a target to get the same.
// Tweens start from the value they find when their delay is over, and run after LateUpdate.

#include "engine/tween/PathTween.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/ValueTween.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace engine {
class Transform;
}

namespace engine::Tweens {

TweenHandle Start(std::shared_ptr<Tween> tween, const Object* target);

// A value behind a getter and a setter: float, Vec2, Vec3 or Color.
template <typename T>
TweenHandle To(std::type_identity_t<std::function<T()>> get, std::type_identity_t<std::function<void(T)>> set, T to,
               float duration, const Object* target = nullptr) {
    return Start(std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to, duration), target);
}

// A value from `from` to `to`, handed to `onValue` at every step.
TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue, const Object* target = nullptr);
// Only the alpha of a colour behind a getter and a setter.
TweenHandle Alpha(std::function<Color()> get, std::function<void(Color)> set, float alpha, float duration,
                  const Object* target = nullptr);

TweenHandle Move(Transform* transform, Vec3 to, float duration);  // world position
TweenHandle MoveX(Transform* transform, float x, float duration);
TweenHandle MoveY(Transform* transform, float y, float duration);
TweenHandle MoveLocal(Transform* transform, Vec3 to, float duration);
TweenHandle MoveLocalX(Transform* transform, float x, float duration);
TweenHandle MoveLocalY(Transform* transform, float y, float duration);
TweenHandle Scale(Transform* transform, Vec3 to, float duration);  // local scale
TweenHandle Rotate(Transform* transform, float degrees, float duration);  // local rotation

// Along a path through `points`, over `duration` seconds or at `speed` units per second.
TweenHandle Path(Transform* transform, std::vector<Vec3> points, float duration, PathOptions options = {});
TweenHandle PathAtSpeed(Transform* transform, std::vector<Vec3> points, float speed, PathOptions options = {});

// Ends every tween of the target; with `complete` they jump to their ends and call OnComplete.
int Kill(const Object* target, bool complete = false);
void KillAll(bool complete = false);
bool IsTweening(const Object* target);

} // namespace engine::Tweens
