#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace backend::JsonLeaves {

// A stored leaf: its full tree path and its scalar value as JSON text.
using Leaf = std::pair<std::string, std::string>;

// The scalar leaves of `value` placed at `path`. Null, empty objects and empty arrays give none.
std::vector<Leaf> Flatten(const std::string& path, const nlohmann::json& value);

// Rebuilds the value at `path` from its leaves (all at or below `path`); null when there are none.
// Objects keyed like a dense enough array come back as arrays.
nlohmann::json Assemble(const std::string& path, const std::vector<Leaf>& leaves);
// What Assemble(path, leaves) gives for leaves = Flatten(path, value), mostly without reading the
// leaves' text back: `value` with nulls and empty containers gone and arrays keyed as a read gives them.
nlohmann::json ReadForm(const std::string& path, nlohmann::json value, const std::vector<Leaf>& leaves);
// Puts `child` (in the form a read gives; null removes) at `relativePath` inside `value` (in that
// form too), so that `value` becomes what a read would give after the same write. Only the nodes
// on the path are touched.
void SetAt(nlohmann::json& value, const std::string& relativePath, nlohmann::json child);

} // namespace backend::JsonLeaves
