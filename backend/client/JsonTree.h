#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace backend::client::JsonTree {

// Sets the value at a `/`-separated path inside `root` (null removes it, and containers left
// empty disappear), as the server's put and patch events describe changes.
void SetAt(nlohmann::json& root, const std::string& path, const nlohmann::json& value);

// Applies a stream's put or patch event to the cached value.
void ApplyEvent(nlohmann::json& root, const std::string& event, const nlohmann::json& data);

} // namespace backend::client::JsonTree
