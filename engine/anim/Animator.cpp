/*
 * Runs one controller's state machine on a game object. Every state has a binding at the same
 * index, which writes that state's clip onto the objects. Setters only store parameter values;
 * Advance moves the clock, runs event keys, then tests the transitions and shows a pose. All state
 * changes go through Enter, which also counts entries so that Advance can notice a change made by
 * a listener.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// CurrentStateName returns a reference, so it needs a string that outlives the call when no state
// is playing.
const std::string kNoState;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    // Bindings come first, because ResetToDefault enters the default state and shows its pose
    // through them.
    Rebind();
    ResetToDefault();
}

bool Animator::SetController(std::string_view name) {
    auto controller = AnimationLibrary::Instance().Controller(name);
    if (!controller) return false;
    SetController(std::move(controller));
    return true;
}

void Animator::Rebind() {
    m_bindings.clear();
    if (!m_controller || !GetGameObject()) return;
    // States without a clip get a binding too, so that a state's index is also its binding's
    // index.
    for (const AnimatorState& state : m_controller->States()) m_bindings.emplace_back(state.clip, GetGameObject());
}

void Animator::ResetToDefault() {
    m_values.clear();
    m_state = -1;
    if (!m_controller) return;
    // Triggers start unset whatever their default says; only bools take it.
    for (const AnimatorParameter& p : m_controller->Parameters())
        m_values.push_back(p.type == AnimatorParameterType::Bool && p.defaultValue ? 1 : 0);
    Enter(m_controller->DefaultState(), 0);
}

void Animator::Enter(int state, double time) {
    m_state = state;
    m_time = time;
    m_atStart = true;
    ++m_entries;
    Show();
}

void Animator::Show() {
    // The upper bound covers a controller set before there is a game object, when a state is
    // entered but no bindings exist.
    if (m_state < 0 || m_state >= static_cast<int>(m_bindings.size())) return;
    const ClipBinding& binding = m_bindings[m_state];
    if (binding) binding.Sample(binding.Clip()->LocalTime(m_time));
}

int Animator::Parameter(std::string_view name) const {
    int index = m_controller ? m_controller->FindParameter(name) : -1;
    if (index < 0) Log::Warn("animator on {}: no parameter '{}'", GetGameObject()->Path(), name);
    return index;
}

// The trigger stays set until a transition waiting for it is taken, it is reset, or the animator
// returns to its defaults. Nothing moves before the next Advance.
void Animator::SetTrigger(std::string_view name) {
    int p = Parameter(name);
    if (p >= 0) m_values[p] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    int p = Parameter(name);
    if (p >= 0) m_values[p] = 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    int p = Parameter(name);
    if (p >= 0) m_values[p] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    int p = Parameter(name);
    return p >= 0 && m_values[p] != 0;
}

const std::string& Animator::CurrentStateName() const {
    return m_controller && m_state >= 0 ? m_controller->States()[m_state].name : kNoState;
}

float Animator::StateLength() const {
    if (!m_controller || m_state < 0) return 0;
    const auto& clip = m_controller->States()[m_state].clip;
    return clip ? clip->Length() : 0.f;
}

float Animator::NormalizedTime() const {
    if (!m_controller || m_state < 0) return 0;
    float length = StateLength();
    // A state without a clip, or with one of zero length, counts as finished, so an exit time of 1
    // holds at once.
    return length > 0 ? static_cast<float>(m_time / length) : 1.f;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    int state = m_controller ? m_controller->FindState(stateName) : -1;
    if (state < 0) {
        Log::Warn("animator on {}: no state '{}'", GetGameObject()->Path(), stateName);
        return;
    }
    float length = m_controller->States()[state].clip ? m_controller->States()[state].clip->Length() : 0.f;
    // Half of a 2 second clip enters at 1 second. Playing the current state again restarts it.
    Enter(state, normalizedTime * length);
}

const AnimatorTransition* Animator::FindTransition() const {
    const float normalized = NormalizedTime();
    for (const AnimatorTransition& t : m_controller->Transitions()) {
        // A transition from any state is passed over while its target is playing; otherwise a bool
        // that stays true would restart that state on every step.
        if (t.from >= 0 ? t.from != m_state : t.to == m_state) continue;
        bool holds = true;
        for (const AnimatorCondition& c : t.conditions) {
            switch (c.kind) {
            case AnimatorCondition::Kind::Trigger: holds = m_values[c.parameter] != 0; break;
            case AnimatorCondition::Kind::BoolIs: holds = (m_values[c.parameter] != 0) == c.value; break;
            case AnimatorCondition::Kind::ExitTime: holds = normalized >= c.exitTime; break;
            }
            // One failed condition is enough to drop the transition. One without conditions holds
            // straight away.
            if (!holds) break;
        }
        if (holds) return &t;
    }
    return nullptr;
}

void Animator::Advance(float seconds) {
    if (!m_controller || m_state < 0) return;
    const AnimatorState& state = m_controller->States()[m_state];
    // Starting below zero brings a key at time 0 into the range of the first step.
    const double from = m_atStart ? -1.0 : m_time;
    // Both speeds multiply: 0.1 seconds at speed 2 in a state of speed 0.5 adds 0.1. Negative
    // speeds stop at the start of the clip.
    m_time = std::max(0.0, m_time + static_cast<double>(seconds) * speed * state.speed);
    m_atStart = false;
    if (const ClipBinding& binding = m_bindings[m_state]) {
        // Comparing entries instead of states also catches a listener that re-enters the same
        // state.
        const unsigned entries = m_entries;
        // This copy keeps the clip and its keys alive if a listener swaps the controller during
        // the loop.
        const std::shared_ptr<const AnimationClip> clip = binding.Clip();
        bool moved = false;
        clip->ForEachEvent(from, m_time, [&](const AnimationEvent& e) {
            if (moved) return;
            binding.RunEvent(e);
            if (!e.name.empty() && IsActiveAndEnabled()) onEvent.Raise(e.name);
            // A listener may have left the state, swapped the controller or switched the animator off.
            moved = entries != m_entries || !IsActiveAndEnabled();
        });
        if (moved) return;
    }
    if (const AnimatorTransition* t = FindTransition()) {
        // The state leaves in the pose it reached (a clip that plays once, in its last pose).
        Show();
        double carry = 0;
        // With a 2 second clip, exit time 1 and the clock at 2.25, the next state starts at 0.25.
        // Only the triggers of the transition taken are reset; others stay set.
        for (const AnimatorCondition& c : t->conditions) {
            if (c.kind == AnimatorCondition::Kind::Trigger) m_values[c.parameter] = 0;
            // Time past the exit point goes on in the next state, so chains keep step with the clock.
            if (c.kind == AnimatorCondition::Kind::ExitTime) carry = std::max(0.0, m_time - c.exitTime * StateLength());
        }
        // One transition at most is taken per step; the next state's own transitions wait for the
        // next Advance.
        Enter(t->to, carry);
        return;
    }
    Show();
}

void Animator::OnEnable() {
    AnimatedBehaviour::OnEnable();
    // Fields hands out the controller without going through SetController, so the bindings may
    // still have to be made here.
    if (m_bindings.empty() && m_controller) Rebind();
    if (!keepStateOnDisable || !m_everEnabled) ResetToDefault();
    m_everEnabled = true;
}

void Animator::Fields(FieldVisitor& v) {
    v.Field("controller", m_controller);
    v.Field("speed", speed);
    v.Field("unscaledTime", unscaledTime);
    v.Field("keepStateOnDisable", keepStateOnDisable);
}

} // namespace engine
