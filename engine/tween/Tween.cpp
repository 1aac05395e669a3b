/*
 * Runs a tween's clock: the delay, then the cycles, then the finish. Advance carries leftover time
 * from one stage to the next and shows the result through ApplyCycle, while Kill ends the tween
 * early. Once m_finished is set, both return at once.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

namespace engine {

namespace {
// Absorbs rounding from adding up frame times, so a stage isn't held over for one more frame.
constexpr double kTimeEpsilon = 1e-6;
}

void Tween::BeginOnce() {
    if (m_begun) return;
    m_begun = true;
    Begin();
}

int Tween::LastCycle() const { return loops > 1 ? loops - 1 : 0; }

void Tween::ApplyCycle(float progress) {
    // Reversed before easing, so the way back retraces the same curve.
    float p = RunningBackwards() ? 1 - progress : progress;
    Apply(Evaluate(ease, p), loopType == LoopType::Incremental ? m_cycle : 0);
}

void Tween::Advance(float seconds) {
    if (m_finished) return;
    if (m_target && !m_target->alive) {
        m_finished = true;
        return;
    }
    if (m_waited + kTimeEpsilon < delay) {
        m_waited += seconds;
        if (m_waited + kTimeEpsilon < delay) return;
        // Time beyond the delay is played: delay 0.5, waited 0.4 and a 0.3 step leave 0.2.
        seconds = static_cast<float>(std::max(0.0, m_waited - delay));
    }
    BeginOnce();
    m_elapsed += seconds;
    const bool endless = loops < 0;
    const int lastCycle = LastCycle();
    if (m_duration <= kTimeEpsilon) {
        // Nothing to spread over time: show the end (an endless loop shows it every frame). A duration
        // this short would need countless cycles a frame (a path at a speed of 3e38).
        if (!endless) m_cycle = lastCycle;
        ApplyCycle(1);
        if (onUpdate) onUpdate();
        if (!endless) Finish(true);
        return;
    }
    while (m_elapsed + kTimeEpsilon >= m_duration) {
        if (!endless && m_cycle >= lastCycle) {
            ApplyCycle(1);
            if (onUpdate) onUpdate();
            Finish(true);
            return;
        }
        // A long frame can pass several cycles: 2.3 seconds at duration 1 leaves 0.3 in cycle 2.
        m_elapsed = std::max(0.0, m_elapsed - m_duration);
        ++m_cycle;
    }
    ApplyCycle(static_cast<float>(m_elapsed / m_duration));
    if (onUpdate) onUpdate();
}

void Tween::Kill(bool complete) {
    if (m_finished) return;
    // Endless tweens have no end to show, and a dead target must not be touched; both just stop,
    // without onComplete.
    if (complete && loops >= 0 && !(m_target && !m_target->alive)) {
        // The tween may still be in its delay, and Apply needs what Begin sets up.
        BeginOnce();
        m_cycle = LastCycle();
        ApplyCycle(1);
        Finish(true);
        return;
    }
    Finish(false);
}

void Tween::Finish(bool complete) {
    // Set before the callback, so a Kill from inside it does nothing.
    m_finished = true;
    if (complete && onComplete) onComplete();
}

} // namespace engine
