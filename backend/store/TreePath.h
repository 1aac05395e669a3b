#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace backend::TreePath {

// Tree paths are `/`-separated keys without leading or trailing slash; "" is the root.
std::vector<std::string> Split(std::string_view path);
std::string Join(std::string_view parent, std::string_view child);
// True when `path` is `ancestor` or lies below it.
bool IsAtOrBelow(std::string_view path, std::string_view ancestor);
// `path` relative to `ancestor` (which it must be at or below); "" when equal.
std::string RelativeTo(std::string_view path, std::string_view ancestor);
// Every proper ancestor of the path, root first.
std::vector<std::string> Ancestors(std::string_view path);
// Bounds of the key range holding the path's descendants: (path + "/", path + "0").
std::string DescendantsBegin(std::string_view path);
std::string DescendantsEnd(std::string_view path);

} // namespace backend::TreePath
