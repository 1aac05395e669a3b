/*
 * Turns a controller document into states, parameters and transitions that refer to each other by
 * index. Parse works in a fixed order: parameters and states are read before the default and the
 * transitions, whose names are looked up among them. The first mistake throws with its place in
 * the document, so a caller gets a complete controller or none.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace engine {

using nlohmann::json;

namespace {

AnimatorParameter ReadParameter(const std::string& name, const json& j) {
    AnimatorParameter p;
    p.name = name;
    // A parameter is written either as its type alone, "Bool", or as an object such as {"type":
    // "Bool", "default": true}. Other JSON kinds end up with no type and are refused below.
    std::string type = j.is_string() ? j.get<std::string>() : j.is_object() ? j.value("type", "") : "";
    if (type == "Trigger") p.type = AnimatorParameterType::Trigger;
    else if (type == "Bool") p.type = AnimatorParameterType::Bool;
    else throw std::runtime_error("parameters." + name + ": type must be \"Trigger\" or \"Bool\"");
    if (j.is_object() && j.contains("default")) {
        if (!j.at("default").is_boolean()) throw std::runtime_error("parameters." + name + ": default must be true or false");
        p.defaultValue = j.at("default").get<bool>();
    }
    return p;
}

} // namespace

// Parse also calls this while the list is still growing, so it sees just the states added so far.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < m_parameters.size(); ++i)
        if (m_parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string name, const json& j, const ClipLookup& clips) {
    if (!j.is_object()) throw std::runtime_error("a controller is a JSON object");
    auto c = std::make_shared<AnimatorController>();
    c->m_name = std::move(name);
    if (j.contains("parameters")) {
        if (!j.at("parameters").is_object()) throw std::runtime_error("parameters must be an object of name: type");
        for (const auto& [key, value] : j.at("parameters").items()) c->m_parameters.push_back(ReadParameter(key, value));
    }
    const json& states = j.at("states");
    if (!states.is_array() || states.empty()) throw std::runtime_error("states must be a non-empty list");
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string where = "states[" + std::to_string(i) + "]: ";
        const json& s = states[i];
        if (!s.is_object() || !s.contains("name") || !s.at("name").is_string()) throw std::runtime_error(where + "a state is {\"name\", \"clip\"}");
        AnimatorState state;
        state.name = s.at("name").get<std::string>();
        // In a transition's "from" this word means every state, so a state of that name could
        // never be addressed.
        if (state.name == "Any") throw std::runtime_error(where + "\"Any\" is kept for transitions from any state");
        // The state is not in the list yet, so a match is always an earlier one, and the message
        // points at the repeat.
        if (c->FindState(state.name) >= 0) throw std::runtime_error(where + "a second state named '" + state.name + "'");
        // A missing or null clip is a valid state that shows nothing, while a clip name that
        // cannot be found is an error.
        if (s.contains("clip") && !s.at("clip").is_null()) {
            if (!s.at("clip").is_string()) throw std::runtime_error(where + "clip must be a clip name");
            state.clip = clips(s.at("clip").get<std::string>());
            if (!state.clip) throw std::runtime_error(where + "no clip named '" + s.at("clip").get<std::string>() + "'");
        }
        if (s.contains("speed")) {
            if (!s.at("speed").is_number()) throw std::runtime_error(where + "speed must be a number");
            state.speed = s.at("speed").get<float>();
        }
        c->m_states.push_back(std::move(state));
    }
    if (j.contains("default")) {
        // All states are known by now, so the default may be any of them. Without this key the
        // index stays 0, the first state, which exists because an empty list was refused.
        c->m_defaultState = j.at("default").is_string() ? c->FindState(j.at("default").get<std::string>()) : -1;
        if (c->m_defaultState < 0) throw std::runtime_error("default must name one of the states");
    }
    if (j.contains("transitions")) {
        const json& transitions = j.at("transitions");
        if (!transitions.is_array()) throw std::runtime_error("transitions must be a list");
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            const std::string where = "transitions[" + std::to_string(i) + "]: ";
            const json& t = transitions[i];
            if (!t.is_object()) throw std::runtime_error(where + "a transition is {\"from\", \"to\", conditions}");
            AnimatorTransition transition;
            // Leaving out "from" means the same as writing "Any".
            std::string from = t.value("from", "Any");
            transition.from = from == "Any" ? -1 : c->FindState(from);
            // Both "Any" and an unknown name give -1, so the name has to be tested again to tell
            // them apart.
            if (from != "Any" && transition.from < 0) throw std::runtime_error(where + "from: no state named '" + from + "'");
            transition.to = t.contains("to") && t.at("to").is_string() ? c->FindState(t.at("to").get<std::string>()) : -1;
            if (transition.to < 0) throw std::runtime_error(where + "to must name one of the states");
            if (t.contains("trigger")) {
                int p = t.at("trigger").is_string() ? c->FindParameter(t.at("trigger").get<std::string>()) : -1;
                // The type is checked as well as the name: a trigger is reset when its transition
                // is taken, which must not happen to a bool.
                if (p < 0 || c->m_parameters[p].type != AnimatorParameterType::Trigger)
                    throw std::runtime_error(where + "trigger must name a trigger parameter");
                transition.conditions.push_back({AnimatorCondition::Kind::Trigger, p});
            }
            if (t.contains("bool")) {
                if (!t.at("bool").is_object()) throw std::runtime_error(where + "bool is {\"name\": true or false}");
                // Each entry becomes its own condition, so {"open": true, "busy": false} needs
                // open set and busy clear together.
                for (const auto& [key, value] : t.at("bool").items()) {
                    int p = c->FindParameter(key);
                    if (p < 0 || c->m_parameters[p].type != AnimatorParameterType::Bool || !value.is_boolean())
                        throw std::runtime_error(where + "bool: '" + key + "' must be a bool parameter given true or false");
                    transition.conditions.push_back({AnimatorCondition::Kind::BoolIs, p, value.get<bool>()});
                }
            }
            // "end": true keeps the default exit time of 1, the end of the clip; "exitTime": 0.5
            // leaves halfway through. When both are given, "exitTime" decides and "end" is not
            // looked at.
            if (t.contains("end") || t.contains("exitTime")) {
                AnimatorCondition end{AnimatorCondition::Kind::ExitTime};
                if (t.contains("exitTime")) {
                    if (!t.at("exitTime").is_number()) throw std::runtime_error(where + "exitTime must be a number");
                    end.exitTime = t.at("exitTime").get<float>();
                } else if (t.at("end") != true) {
                    throw std::runtime_error(where + "end must be true");
                }
                // Normalised time belongs to whichever state is playing, so an exit time needs one
                // particular state to measure.
                if (transition.from < 0) throw std::runtime_error(where + "a transition from any state cannot wait for a clip's end");
                transition.conditions.push_back(end);
            }
            // List order is priority: Animator takes the first transition that holds, so of two
            // that hold in the same step the one written earlier wins.
            c->m_transitions.push_back(std::move(transition));
        }
    }
    return c;
}

} // namespace engine
