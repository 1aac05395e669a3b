/*
 * Applies stream events to a local JSON tree and prunes branches that a change leaves empty. A put
 * replaces the value at a path; a patch sets several values below it and leaves their siblings
 * alone. SetInside walks down one key per level and reports back up whether anything is left.
 */
#include "backend/client/JsonTree.h"

#include <charconv>
#include <optional>
#include <vector>

namespace backend::client::JsonTree {
namespace {

std::vector<std::string> Keys(const std::string& path) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) keys.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return keys;
}

std::optional<std::size_t> Index(const std::string& key) {
    std::size_t index = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
    // The whole key must be a number: "12a" stops at the letter and is treated as an object key.
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return index;
}

bool IsEmpty(const nlohmann::json& value) {
    if (value.is_null()) return true;
    if (value.is_object()) return value.empty();
    if (value.is_array()) {
        for (const auto& element : value) {
            if (!element.is_null()) return false;
        }
        return true;
    }
    return false;
}

// Returns false when `node` ended up empty, so its parent drops it.
bool SetInside(nlohmann::json& node, const std::vector<std::string>& keys, std::size_t depth, const nlohmann::json& value) {
    if (depth == keys.size()) {
        node = value;
        return !IsEmpty(node);
    }
    const std::string& key = keys[depth];
    auto index = Index(key);
    if (node.is_array() && index && (*index < node.size() || !value.is_null())) {
        // Setting index 4 in an array of 2 first appends 4 + 1 - 2 = 3 nulls.
        if (*index >= node.size()) node.insert(node.end(), *index + 1 - node.size(), nullptr);
        // An emptied slot becomes null, since erasing it would shift the elements after it; nulls
        // at the end are then trimmed.
        if (!SetInside(node[*index], keys, depth + 1, value)) node[*index] = nullptr;
        while (!node.empty() && node.back().is_null()) node.erase(node.size() - 1);
        return !IsEmpty(node);
    }
    // A key such as "name" cannot address an array, so [5,null,6] first becomes {"0":5,"2":6}.
    if (node.is_array()) {
        nlohmann::json object = nlohmann::json::object();
        for (std::size_t i = 0; i < node.size(); ++i) {
            if (!node[i].is_null()) object[std::to_string(i)] = node[i];
        }
        node = std::move(object);
    } else if (!node.is_object()) {
        // Removing something below a plain value or null leaves the node as it is.
        if (value.is_null()) return !IsEmpty(node);
        node = nlohmann::json::object();
    }
    // node[key] creates a missing child as null, and it is erased again if it stays empty.
    // Removing "a/b" from {"a":{"b":1}} drops b, then a, and SetAt leaves null.
    if (!SetInside(node[key], keys, depth + 1, value)) node.erase(key);
    return !IsEmpty(node);
}

} // namespace

void SetAt(nlohmann::json& root, const std::string& path, const nlohmann::json& value) {
    if (!SetInside(root, Keys(path), 0, value)) root = nullptr;
}

void ApplyEvent(nlohmann::json& root, const std::string& event, const nlohmann::json& data) {
    if (!data.is_object()) return;
    std::string path = data.value("path", "/");
    // Missing data counts as null, so a put without it removes the value at the path.
    const nlohmann::json& value = data.contains("data") ? data["data"] : nlohmann::json();
    if (event == "put") {
        SetAt(root, path, value);
    } else if (event == "patch" && value.is_object()) {
        // Keys may themselves be paths: "/" with "b/c" gives "//b/c", whose empty pieces Keys
        // skips.
        for (const auto& [key, child] : value.items()) SetAt(root, path + "/" + key, child);
    }
}

} // namespace backend::client::JsonTree
