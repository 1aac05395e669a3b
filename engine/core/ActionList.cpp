/*
 * Keeps an ordered list of calls and moves it between JSON, live objects and copies. Content goes
 * through two stages: Read checks the form of the entries and stores them unbound, then Bind finds
 * their targets and methods; until then Invoke has no effect for them. Add does both at once for a
 * call made in code. Problems are collected as messages rather than stopping at the first, so one
 * pass can report several. Write and CopyFrom start from the bound receivers where there are any.
 */
#include "engine/core/ActionList.h"

#include "engine/core/GameObject.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

// Messages count calls from 1, so index 0 is "call 1".
std::string CallLabel(std::size_t index) { return "call " + std::to_string(index + 1) + ": "; }

// False with `problem` set when the value is no constant content may give.
bool ReadConstant(const nlohmann::json& value, ActionCall::Constant& out, std::string& problem) {
    // A null argument therefore means the same as leaving the key out.
    if (value.is_null()) {
        out = std::monostate{};
    } else if (value.is_boolean()) {
        out = value.get<bool>();
    } else if (value.is_string()) {
        out = value.get<std::string>();
    } else if (value.is_number_integer()) {
        // Unsigned values are compared as unsigned, since one above the int64 range would not
        // survive being read as signed. 3000000000 is refused here because it exceeds the largest
        // int, 2147483647.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                              : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            problem = "argument " + value.dump() + " is out of range for an int";
            return false;
        }
        out = static_cast<int>(value.get<std::int64_t>());
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // Checked before the cast because a finite double such as 1e300 does not fit in a float.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            problem = "argument " + value.dump() + " is out of range for a float";
            return false;
        }
        out = static_cast<float>(d);
    } else {
        problem = std::string("an argument is an int, a float, a string or a bool, not ") + value.type_name();
        return false;
    }
    return true;
}

nlohmann::json WriteConstant(const ActionCall::Constant& constant) {
    switch (constant.index()) {
    case 1: return std::get<int>(constant);
    case 2: return std::get<float>(constant);
    case 3: return std::get<std::string>(constant);
    case 4: return std::get<bool>(constant);
    default: return nullptr;
    }
}

} // namespace

void ActionList::Invoke(MethodArgument passed) const {
    // By index: a call may add to or clear this list.
    for (std::size_t i = 0; i < m_calls.size(); ++i) m_calls[i].Invoke(passed);
}

// Stores the call only if it binds; on an error the list stays as it was and the message is
// returned. The target is just the object's name, not a path, and Write falls back on it when it
// gets no path.
std::string ActionList::Add(GameObject* object, std::string component, std::string method, ActionCall::Constant argument) {
    ActionCall call;
    call.target = object ? object->Name() : std::string{};
    call.component = std::move(component);
    call.method = std::move(method);
    call.argument = std::move(argument);
    std::string error = call.Bind(object, m_passed);
    if (error.empty()) m_calls.push_back(std::move(call));
    return error;
}

// Replaces the old calls even when `calls` turns out not to be a list, which leaves the list
// empty. An entry with a problem is left out and the others are kept.
void ActionList::Read(const nlohmann::json& calls, std::vector<std::string>& problems) {
    m_calls.clear();
    if (!calls.is_array()) {
        problems.push_back(std::string("expected a list of calls, got ") + calls.type_name());
        return;
    }
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const nlohmann::json& entry = calls[i];
        if (!entry.is_object()) {
            problems.push_back(CallLabel(i) + "a call is an object with \"target\", \"component\" and \"method\", not " + entry.type_name());
            continue;
        }
        ActionCall call;
        bool ok = true;
        // Clears `ok` rather than leaving the loop, so that an entry with several bad keys has
        // them all reported.
        auto text = [&](const char* key, std::string& out) {
            auto it = entry.find(key);
            if (it == entry.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
                problems.push_back(CallLabel(i) + "\"" + key + "\" must be a non-empty string");
                ok = false;
                return;
            }
            out = it->get<std::string>();
        };
        text("target", call.target);
        text("component", call.component);
        text("method", call.method);
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "argument") {
                std::string problem;
                if (!ReadConstant(*it, call.argument, problem)) {
                    problems.push_back(CallLabel(i) + problem);
                    ok = false;
                }
            } else if (key != "target" && key != "component" && key != "method") {
                problems.push_back(CallLabel(i) + "unknown key \"" + key + "\"");
                ok = false;
            }
        }
        if (ok) m_calls.push_back(std::move(call));
    }
}

// A call that cannot be bound stays in the list, so Write can still put it out as it was read.
void ActionList::Bind(const Find& find, std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < m_calls.size(); ++i) {
        ActionCall& call = m_calls[i];
        std::string error;
        GameObject* object = find(call.target, error);
        if (!object) {
            // The message from `find` is preferred; the general one is used only when `find` left
            // none.
            problems.push_back(CallLabel(i) + (error.empty() ? "no object at path '" + call.target + "'" : error));
            continue;
        }
        error = call.Bind(object, m_passed);
        if (!error.empty()) problems.push_back(CallLabel(i) + error);
    }
}

nlohmann::json ActionList::Write(const PathOf& pathOf) const {
    nlohmann::json list = nlohmann::json::array();
    for (const ActionCall& call : m_calls) {
        GameObject* object = call.ReceiverObject();
        // The path is asked for anew because the object may have been moved or renamed since it
        // was bound. The stored target stands in when there is no receiver, no `pathOf`, or a null
        // result from it.
        nlohmann::json target = object && pathOf ? pathOf(object) : nlohmann::json(call.target);
        nlohmann::json entry = {{"target", target.is_null() ? nlohmann::json(call.target) : target},
                                {"component", call.component},
                                {"method", call.method}};
        // Index 0 is the empty alternative, so a call without a constant is written without the
        // key.
        if (call.argument.index() != 0) entry["argument"] = WriteConstant(call.argument);
        list.push_back(std::move(entry));
    }
    return list;
}

// The copied calls at first still point at the source's receivers. Where `remap` gives a different
// object, the call is bound again to that one; where it gives the same object, or there is no
// `remap`, the receiver stays shared. A null from `remap` leaves the call unbound.
void ActionList::CopyFrom(const ActionList& source, const Remap& remap) {
    m_calls = source.m_calls;
    for (std::size_t i = 0; i < m_calls.size(); ++i) {
        const ActionCall& original = source.m_calls[i];
        GameObject* object = original.ReceiverObject();
        if (!object) continue;
        GameObject* mapped = remap ? remap(object) : object;
        // The rank picks the matching component among several of one type: if the source called
        // the second one, its rank is 1 and the copy calls the second one on `mapped`.
        if (mapped != object) m_calls[i].Bind(mapped, m_passed, original.ReceiverRank());
    }
}

} // namespace engine
