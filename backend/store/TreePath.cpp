/*
 * String arithmetic on slash-separated paths, where the empty path is the root and gets its own
 * branch wherever a separator would otherwise be assumed. Nothing here validates or normalises a
 * path.
 */
#include "backend/store/TreePath.h"

namespace backend::TreePath {

// The root gives no keys, and a trailing slash adds none, but "a//b" gives "a", "" and "b".
std::vector<std::string> Split(std::string_view path) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        keys.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return keys;
}

std::string Join(std::string_view parent, std::string_view child) {
    if (parent.empty()) return std::string(child);
    if (child.empty()) return std::string(parent);
    std::string joined(parent);
    joined += '/';
    joined += child;
    return joined;
}

bool IsAtOrBelow(std::string_view path, std::string_view ancestor) {
    if (ancestor.empty()) return true;
    if (path.size() < ancestor.size() || path.substr(0, ancestor.size()) != ancestor) return false;
    // The slash check keeps "ab" from counting as below "a".
    return path.size() == ancestor.size() || path[ancestor.size()] == '/';
}

std::string RelativeTo(std::string_view path, std::string_view ancestor) {
    if (ancestor.empty()) return std::string(path);
    if (path.size() == ancestor.size()) return {};
    // Skips the separator too: "a/b/c" relative to "a" is "b/c".
    return std::string(path.substr(ancestor.size() + 1));
}

// "a/b/c" gives "", "a" and "a/b"; the root has no ancestors.
std::vector<std::string> Ancestors(std::string_view path) {
    std::vector<std::string> result;
    if (path.empty()) return result;
    result.emplace_back();
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '/') result.emplace_back(path.substr(0, i));
    }
    return result;
}

std::string DescendantsBegin(std::string_view path) { return std::string(path) + '/'; }

// '0' is the byte after '/', so every descendant sorts before this bound.
std::string DescendantsEnd(std::string_view path) { return std::string(path) + '0'; }

} // namespace backend::TreePath
