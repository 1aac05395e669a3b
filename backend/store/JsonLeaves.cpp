/*
 * Converts between JSON trees and flat lists of scalar leaves. Assemble builds a tree from leaves,
 * ReadForm reshapes a value already in memory, and SetAt changes one along a single path. They
 * have to agree on the form a read gives, so all of them leave the choice between object and array
 * to ArrayifyNode, which works on a node after its children are done.
 */
#include "backend/store/JsonLeaves.h"

#include "backend/store/TreePath.h"
#include "backend/store/Utf8.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace backend::JsonLeaves {
namespace {

void FlattenInto(const std::string& path, const nlohmann::json& value, std::vector<Leaf>& out) {
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) FlattenInto(TreePath::Join(path, key), child, out);
    } else if (value.is_array()) {
        // An element's index becomes its key: [5,null,7] gives leaves under 0 and 2, as null gives
        // none.
        for (std::size_t i = 0; i < value.size(); ++i) FlattenInto(TreePath::Join(path, std::to_string(i)), value[i], out);
    } else if (!value.is_null()) {
        // dump keeps the quotes of a string, so "5" and 5 stay different. It throws on strings
        // that are not valid UTF-8.
        out.emplace_back(path, value.dump());
    }
}

// Accepts only the plain decimal form, so two keys cannot mean the same index: "0" and "12" pass,
// "", "01", "-1" and "1a" do not. At most nine digits, so the number cannot overflow.
std::optional<std::size_t> ArrayIndex(const std::string& key) {
    if (key.empty() || key.size() > 9 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    std::size_t index = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return index;
}

// An object whose keys are all indexes, with the largest below twice their count, reads as an array.
// Its children must be in read form already.
void ArrayifyNode(nlohmann::json& value) {
    if (!value.is_object() || value.empty()) return;
    std::size_t maxIndex = 0;
    for (const auto& [key, child] : value.items()) {
        auto index = ArrayIndex(key);
        if (!index) return;
        maxIndex = std::max(maxIndex, *index);
    }
    // Keys 0, 1, 3 become an array, since 3 < 6, with null at 2; keys 0 and 4 stay an object,
    // since 4 >= 4.
    if (maxIndex >= 2 * value.size()) return;
    nlohmann::json array = nlohmann::json::array();
    // All slots are made first, because keys come in text order, "10" before "2".
    for (std::size_t i = 0; i <= maxIndex; ++i) array.push_back(nullptr);
    for (auto& [key, child] : value.items()) array[*ArrayIndex(key)] = std::move(child);
    value = std::move(array);
}

void Arrayify(nlohmann::json& value) {
    if (!value.is_object()) return;
    for (auto& [key, child] : value.items()) Arrayify(child);
    ArrayifyNode(value);
}

// Walks down the keys, moving each child out, changing it and putting it back, so siblings off the
// path are not visited.
void SetIn(nlohmann::json& node, const std::vector<std::string>& keys, std::size_t at, nlohmann::json& child) {
    if (at == keys.size()) {
        node = std::move(child);
        return;
    }
    // Back to an object, as the write can change how dense the keys are: [a,b] with key 9 set has
    // three keys, and 9 >= 6 keeps it an object. Gaps are not real children and are left out.
    if (node.is_array()) {
        nlohmann::json object = nlohmann::json::object();
        for (std::size_t i = 0; i < node.size(); ++i) {
            if (!node[i].is_null()) object[std::to_string(i)] = std::move(node[i]);
        }
        node = std::move(object);
    } else if (!node.is_object()) {
        node = nlohmann::json::object();  // a scalar above a write goes, as in the store
    }
    auto found = node.find(keys[at]);
    nlohmann::json below = found == node.end() ? nlohmann::json() : std::move(*found);
    SetIn(below, keys, at + 1, child);
    // A removal climbs up: taking a/b out of {"a":{"b":1}} empties the inner object, which turns
    // null and is erased, and then the outer one turns null too.
    if (below.is_null()) node.erase(keys[at]);
    else node[keys[at]] = std::move(below);
    if (node.empty()) node = nullptr;
    else ArrayifyNode(node);
}

// Keys that a path would split or lose must go through the leaves.
bool KeysArePlain(const nlohmann::json& value) {
    if (value.is_array()) {
        return std::all_of(value.begin(), value.end(), [](const auto& child) { return KeysArePlain(child); });
    }
    if (!value.is_object()) return true;
    for (const auto& [key, child] : value.items()) {
        if (key.empty() || key.find('/') != std::string::npos || !KeysArePlain(child)) return false;
    }
    return true;
}

void ToReadForm(nlohmann::json& value) {
    if (value.is_array()) {
        // Arrays are judged again without their nulls: [1,null,null] becomes [1], while
        // [null,null,5] becomes {"2":5}, since 2 >= 2.
        nlohmann::json object = nlohmann::json::object();
        for (std::size_t i = 0; i < value.size(); ++i) object[std::to_string(i)] = std::move(value[i]);
        value = std::move(object);
    }
    if (!value.is_object()) return;
    for (auto it = value.begin(); it != value.end();) {
        // Children go first, because a child may shrink to null and must then be erased before the
        // keys are counted.
        ToReadForm(*it);
        if (it->is_null()) it = value.erase(it);
        else ++it;
    }
    if (value.empty()) value = nullptr;
    else ArrayifyNode(value);
}

// A stored scalar. Text that no longer parses (bad bytes left by an older server, a hand-edited
// file) is read with its bad bytes replaced, so one damaged leaf cannot make a whole tree unreadable.
nlohmann::json ParseStored(const std::string& text) {
    nlohmann::json scalar = nlohmann::json::parse(text, nullptr, false);
    if (!scalar.is_discarded()) return scalar;
    std::string sanitized = Utf8::Sanitized(text);
    scalar = nlohmann::json::parse(sanitized, nullptr, false);
    // Text that is still not JSON comes back as a string holding it.
    return scalar.is_discarded() ? nlohmann::json(sanitized) : scalar;
}

} // namespace

void SetAt(nlohmann::json& value, const std::string& relativePath, nlohmann::json child) {
    SetIn(value, TreePath::Split(relativePath), 0, child);
}

std::vector<Leaf> Flatten(const std::string& path, const nlohmann::json& value) {
    std::vector<Leaf> leaves;
    FlattenInto(path, value, leaves);
    return leaves;
}

nlohmann::json ReadForm(const std::string& path, nlohmann::json value, const std::vector<Leaf>& leaves) {
    // A key such as "a/b" has to come back as two levels, which only splitting the leaf paths
    // gives.
    if (!KeysArePlain(value)) return Assemble(path, leaves);
    ToReadForm(value);
    return value;
}

nlohmann::json Assemble(const std::string& path, const std::vector<Leaf>& leaves) {
    nlohmann::json root;
    for (const auto& [leafPath, text] : leaves) {
        nlohmann::json scalar = ParseStored(text);
        // A leaf exactly at `path` is the whole value, with no key to place it under.
        if (leafPath == path) return scalar;
        nlohmann::json* node = &root;
        for (const auto& key : TreePath::Split(TreePath::RelativeTo(leafPath, path))) {
            // If one leaf lies below another, the later in the list wins: the scalar gives way to
            // an object here, or the object to the scalar below.
            if (!node->is_object()) *node = nlohmann::json::object();
            node = &(*node)[key];
        }
        *node = std::move(scalar);
    }
    Arrayify(root);
    return root;
}

} // namespace backend::JsonLeaves
