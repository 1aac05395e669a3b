#pragma once

#include "engine/anim/AnimatedBehaviour.h"
#include "engine/anim/ClipBinding.h"
#include "engine/core/Event.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimatorController;

// Plays a controller's states on this object and the objects below it: each state shows its clip,
// and transitions move on when their triggers, bools or the clip's end say so. Enabling the
// animator starts its default state afresh (unless `keepStateOnDisable`), showing its first pose
// at once. Swapping the controller starts the new one's default state.
class Animator : public AnimatedBehaviour {
public:
    float speed = 1;
    bool keepStateOnDisable = false;
    // Named event keys of the clips it plays.
    Event<const std::string&> onEvent;

    const std::shared_ptr<const AnimatorController>& Controller() const { return m_controller; }
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // By name from the animation library; false (and nothing changes) when there is none.
    bool SetController(std::string_view name);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // The state playing, or empty without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    // Seconds in the state divided by its clip's length: 0.5 halfway through, 1 at the end, 2.5
    // halfway through the third pass of a looping clip.
    float NormalizedTime() const;
    // Jumps to a state at a point of its clip (0..1).
    void Play(std::string_view stateName, float normalizedTime = 0);
    // Finds the clips' targets again (after objects below were added or replaced).
    void Rebind();

    void OnEnable() override;
    void Advance(float seconds) override;
    void Fields(FieldVisitor& v) override;

private:
    void ResetToDefault();
    void Enter(int state, double time);
    void Show();
    // The first transition whose conditions hold, or null.
    const struct AnimatorTransition* FindTransition() const;
    float StateLength() const;
    int Parameter(std::string_view name) const;

    std::shared_ptr<const AnimatorController> m_controller;
    std::vector<ClipBinding> m_bindings;  // per state
    std::vector<char> m_values;           // per parameter: set triggers and bool values
    int m_state = -1;
    double m_time = 0;      // seconds of clip time in the state
    bool m_atStart = true;  // the next step includes the event keys at time 0
    bool m_everEnabled = false;
    unsigned m_entries = 0;  // grows on every state entry, so that a step can tell an event moved it
};

} // namespace engine
