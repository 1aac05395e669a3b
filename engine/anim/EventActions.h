#pragma once

#include "engine/core/ActionList.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

class GameObject;

// The action calls of an animation's event keys. They are written in clip and timeline files, whose
// targets are paths from the object that plays them ("." for that object itself), so they are read
// with the file and bound to each player on its own.
namespace EventActions {

// Reads the calls of one key; throws std::runtime_error when a call is malformed or names a type or
// method content may not call.
ActionList Read(const nlohmann::json& calls);
// A copy of `actions` bound below `root`; calls that do not fit are logged (naming `where`) and call nothing.
ActionList Bind(const ActionList& actions, GameObject* root, const std::string& where);

} // namespace EventActions

} // namespace engine
