/*
 * Handles the calls of event keys in two stages. Read parses them and checks component types and
 * methods while no target exists yet; Bind later makes a copy whose paths are resolved from one
 * player's object. Mistakes found by Read throw, while those found by Bind are logged.
 */
#include "engine/anim/EventActions.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PathRoot.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace engine::EventActions {

namespace {
std::string Join(const std::vector<std::string>& problems) {
    std::string text;
    for (const auto& p : problems) text += (text.empty() ? "" : "; ") + p;
    return text;
}
} // namespace

ActionList Read(const nlohmann::json& calls) {
    ActionList actions;
    std::vector<std::string> problems;
    actions.Read(calls, problems);
    // The targets are known only when a player binds them; the types and methods can be checked now.
    const auto& registry = ComponentRegistry::Instance();
    // Problems are gathered over all calls, so one exception reports every mistake. Labels count
    // from 1.
    for (std::size_t i = 0; i < actions.Calls().size(); ++i) {
        const ActionCall& call = actions.Calls()[i];
        const ComponentType* type = registry.Find(call.component);
        std::string label = "call " + std::to_string(i + 1) + ": ";
        if (!type) problems.push_back(label + "'" + call.component + "' is not a registered type");
        else if (!type->FindMethod(call.method)) problems.push_back(label + call.component + " has no method '" + call.method + "' that content may call");
    }
    if (!problems.empty()) throw std::runtime_error(Join(problems));
    return actions;
}

ActionList Bind(const ActionList& actions, GameObject* root, const std::string& where) {
    // The clip's list is shared between players, so each binds its own copy and the original stays
    // without targets.
    ActionList bound = actions;
    if (bound.Empty()) return bound;
    PathRoot paths = PathRoot::OfObject(root);
    std::vector<std::string> problems;
    bound.Bind([&](const std::string& path, std::string&) { return paths.Resolve(path); }, problems);
    // A call that cannot be bound does not stop the player: the list is still returned.
    if (!problems.empty()) Log::Error("{} on {}: {}", where, root->Path(), Join(problems));
    return bound;
}

} // namespace engine::EventActions
