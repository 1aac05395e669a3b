#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>

namespace engine {

enum class LoopType {
    Restart,      // each cycle starts again from the start value
    Yoyo,         // every other cycle runs backwards (ping-pong)
    Incremental,  // each cycle continues from where the last one ended
};

// One running tween: timing, easing, loops and callbacks. Subclasses say what a point of progress
// means (a value, a position on a path). Made by the functions of Tweens.h, driven by TweenSystem.
class Tween {
public:
    static constexpr Ease DefaultEase = Ease::OutQuad;

    explicit Tween(float duration) : m_duration(duration) {}
    virtual ~Tween() = default;

    float Duration() const { return m_duration; }
    Ease ease = DefaultEase;
    int loops = 1;  // cycles to run; -1 runs forever
    LoopType loopType = LoopType::Restart;
    float delay = 0;
    bool unscaled = false;  // runs on real frame time, also while the time scale is 0
    std::function<void()> onUpdate;
    std::function<void()> onComplete;

    // A tween of an object ends (without completing) when the object is destroyed.
    void SetTarget(const Object* target) { m_target = target ? target->Life() : nullptr; }
    bool HasTarget(const Object* target) const { return m_target && target && m_target == target->Life(); }

    bool IsActive() const { return !m_finished; }
    // Moves the tween on by `seconds`; applies the value, then calls onUpdate (and onComplete at the end).
    void Advance(float seconds);
    // Ends it; with `complete`, it first jumps to its end value and calls onComplete (not for endless loops).
    void Kill(bool complete);

protected:
    // Called once, when the delay is over: a tween takes its start value here.
    virtual void Begin() {}
    // Shows the state for eased progress `eased` within cycle offset `cycles` (counts only for Incremental).
    virtual void Apply(float eased, int cycles) = 0;
    bool RunningBackwards() const { return loopType == LoopType::Yoyo && m_cycle % 2 == 1; }
    void SetDuration(float seconds) { m_duration = seconds; }

private:
    void BeginOnce();
    int LastCycle() const;
    void ApplyCycle(float progress);
    void Finish(bool complete);

    float m_duration;
    // Doubles, so that many small frame steps add up to the duration exactly enough.
    double m_elapsed = 0;  // within the current cycle
    double m_waited = 0;   // of the delay
    int m_cycle = 0;
    bool m_begun = false;
    bool m_finished = false;
    std::shared_ptr<LifeToken> m_target;
};

} // namespace engine
