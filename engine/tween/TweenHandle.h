#pragma once

#include "engine/core/Awaitables.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>

namespace engine {

// A started tween: chain its settings right after making it, ask whether it runs, kill it, or await it.
//   Tweens::Move(t, {5, 0}, 1.5f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::shared_ptr<Tween> tween) : m_tween(std::move(tween)) {}

    TweenHandle& SetEase(Ease ease);
    // `loops` cycles in all (-1: forever).
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenHandle& SetDelay(float seconds);
    // Real frame time instead of scaled time: runs while the game is paused.
    TweenHandle& SetUnscaled(bool unscaled = true);
    // Ends the tween (without completing) when the object is destroyed; Tweens::Kill(target) finds it.
    TweenHandle& SetTarget(const Object* target);
    TweenHandle& OnUpdate(std::function<void()> callback);
    TweenHandle& OnComplete(std::function<void()> callback);

    bool IsActive() const { return m_tween && m_tween->IsActive(); }
    explicit operator bool() const { return IsActive(); }
    // With `complete`, jumps to the end and calls OnComplete first.
    void Kill(bool complete = false);
    // `co_await handle.WaitForCompletion();` goes on once the tween has ended, however it ended.
    WaitWhile WaitForCompletion() const;
    Tween* Get() const { return m_tween.get(); }

private:
    std::shared_ptr<Tween> m_tween;
};

} // namespace engine
