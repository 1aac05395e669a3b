#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClip;

enum class AnimatorParameterType { Trigger, Bool };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool defaultValue = false;  // bools
};

// What a transition waits for. All conditions of a transition must hold at once.
struct AnimatorCondition {
    enum class Kind {
        Trigger,  // the trigger is set (using the transition resets it)
        BoolIs,   // the bool has `value`
        ExitTime  // the state's normalised time has reached `exitTime` (1: its clip has played to the end)
    };
    Kind kind = Kind::Trigger;
    int parameter = -1;
    bool value = true;
    float exitTime = 1;
};

struct AnimatorTransition {
    int from = -1;  // a state, or -1 for any state but the target
    int to = 0;
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // none: the state shows nothing and its time is at its end at once
    float speed = 1;
};

// Named states that each play a clip, and the transitions between them on triggers, bools and the
// end of a clip. Content (content/anim/controllers/<name>.json, format in docs/anim.md), shared
// read-only by every animator that uses it; each animator keeps its own parameter values.
class AnimatorController {
public:
    using ClipLookup = std::function<std::shared_ptr<const AnimationClip>(const std::string& name)>;

    // Reads a controller document, finding its clips through `clips` (null when missing); throws
    // std::runtime_error naming the state, transition or field at fault.
    static std::shared_ptr<AnimatorController> Parse(std::string name, const nlohmann::json& document, const ClipLookup& clips);

    const std::string& Name() const { return m_name; }
    const std::vector<AnimatorParameter>& Parameters() const { return m_parameters; }
    const std::vector<AnimatorState>& States() const { return m_states; }
    const std::vector<AnimatorTransition>& Transitions() const { return m_transitions; }
    int DefaultState() const { return m_defaultState; }
    // -1 when there is none of that name.
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

private:
    std::string m_name;
    std::vector<AnimatorParameter> m_parameters;
    std::vector<AnimatorState> m_states;
    std::vector<AnimatorTransition> m_transitions;  // in the order written: the first that holds is taken
    int m_defaultState = 0;
};

} // namespace engine
