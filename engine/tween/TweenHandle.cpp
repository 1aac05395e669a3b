/*
 * Forwards chained settings, kills and waits to the tween that a handle shares with the system
 * running it. An empty handle, such as Tweens::Start returns when no engine runs, ignores each
 * call, and the setters still return the handle, so chains need no check.
 */
#include "engine/tween/TweenHandle.h"

namespace engine {

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (m_tween) m_tween->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (m_tween) {
        m_tween->loops = loops;
        m_tween->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (m_tween) m_tween->delay = seconds;
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
    if (m_tween) m_tween->unscaled = unscaled;
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object* target) {
    if (m_tween) m_tween->SetTarget(target);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
    if (m_tween) m_tween->onUpdate = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (m_tween) m_tween->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (m_tween) m_tween->Kill(complete);
}

WaitWhile TweenHandle::WaitForCompletion() const {
    // The lambda holds its own shared pointer and not this handle, so the wait outlives a
    // temporary handle. With an empty handle the condition is false from the start.
    auto tween = m_tween;
    return WaitWhile([tween] { return tween && tween->IsActive(); });
}

} // namespace engine
