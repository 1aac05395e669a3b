#pragma once

#include "engine/core/ActionCall.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// Calls wired in content: a button's click, a toggle's change, an animation event. In a content file
// an action field is a list of calls, each a registered method (see TypeRegistration.h) of a
// component on an object of the same file:
//
//   "onClick": [
//     {"target": "Canvas/Shop", "component": "GNB", "method": "OnBtn_OpenShop", "argument": 1},
//     {"target": "Canvas/Shop", "component": "GameObject", "method": "SetActive", "argument": true}
//   ]
//
// "target" is a path relative to the file's root, as references are; "argument" is an optional int,
// float, string or bool. A list that passes a value on (a toggle's bool, a slider's float) hands it to
// the methods that take one when the call gives no constant. Loading binds every call and refuses the
// file when a type, component, method or argument does not fit. Copies of objects (Instantiate)
// call into the copy when the original called inside itself.
class ActionList {
public:
    using Find = std::function<GameObject*(const std::string& path, std::string& error)>;
    using Remap = std::function<GameObject*(GameObject* target)>;
    using PathOf = std::function<nlohmann::json(const GameObject* target)>;

    ActionList() = default;
    // `passed`: the type of the value the owner hands on when it invokes the list (null: none).
    explicit ActionList(const ArgumentType* passed) : m_passed(passed) {}

    const ArgumentType* PassedType() const { return m_passed; }
    const std::vector<ActionCall>& Calls() const { return m_calls; }
    bool Empty() const { return m_calls.empty(); }
    void Clear() { m_calls.clear(); }

    // Calls every bound call in order; a call that destroys things does not stop the others.
    void Invoke(MethodArgument passed = {}) const;

    // A call made from code, bound at once to `object`'s component of type `component`. Empty on
    // success, else what is wrong (and nothing is added).
    std::string Add(GameObject* object, std::string component, std::string method, ActionCall::Constant argument = {});

    // Reads calls as written in content, unbound; each problem is added ("call 2: ...").
    void Read(const nlohmann::json& calls, std::vector<std::string>& problems);
    // Binds every call to the object `find` gives for its target.
    void Bind(const Find& find, std::vector<std::string>& problems);
    nlohmann::json Write(const PathOf& pathOf) const;
    // Takes `source`'s calls, each bound to the same component of the object `remap` gives for its
    // receiver's object (for copies: into the copy when it was inside the original).
    void CopyFrom(const ActionList& source, const Remap& remap);

private:
    const ArgumentType* m_passed = nullptr;
    std::vector<ActionCall> m_calls;
};

// An action list that passes a T on: ActionListOf<bool> for a toggle, ActionListOf<float> for a slider.
template <typename T>
class ActionListOf : public ActionList {
public:
    ActionListOf() : ActionList(ArgumentTypeOf<T>()) {}
    void Invoke(const T& value) const { ActionList::Invoke(MethodArgument::Of(value)); }
};

} // namespace engine
