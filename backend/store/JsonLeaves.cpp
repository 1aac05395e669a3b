#include "backend/store/JsonLeaves.h"

#include "backend/store/TreePath.h"
#include "backend/store/Utf8.h"

#include <charconv>
#include <optional>

namespace backend::JsonLeaves {
namespace {

void FlattenInto(const std::string& path, const nlohmann::json& value, std::vector<Leaf>& out) {
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) FlattenInto(TreePath::Join(path, key), child, out);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) FlattenInto(TreePath::Join(path, std::to_string(i)), value[i], out);
    } else if (!value.is_null()) {
        out.emplace_back(path, value.dump());
    }
}

std::optional<std::size_t> ArrayIndex(const std::string& key) {
    if (key.empty() || key.size() > 9 || (key.size() > 1 && key[0] == '0')) return std::nullopt;
    std::size_t index = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return index;
}

// Objects whose keys are all indexes, with the largest below twice their count, read as arrays.
void Arrayify(nlohmann::json& value) {
    if (!value.is_object()) return;
    std::size_t maxIndex = 0;
    bool allIndexes = !value.empty();
    for (auto& [key, child] : value.items()) {
        Arrayify(child);
        auto index = ArrayIndex(key);
        if (!index) allIndexes = false;
        else if (*index > maxIndex) maxIndex = *index;
    }
    if (!allIndexes || maxIndex >= 2 * value.size()) return;
    nlohmann::json array = nlohmann::json::array();
    for (std::size_t i = 0; i <= maxIndex; ++i) array.push_back(nullptr);
    for (auto& [key, child] : value.items()) array[*ArrayIndex(key)] = std::move(child);
    value = std::move(array);
}

// A stored scalar. Text that no longer parses (bad bytes left by an older server, a hand-edited
// file) is read with its bad bytes replaced, so one damaged leaf cannot make a whole tree unreadable.
nlohmann::json ParseStored(const std::string& text) {
    nlohmann::json scalar = nlohmann::json::parse(text, nullptr, false);
    if (!scalar.is_discarded()) return scalar;
    std::string sanitized = Utf8::Sanitized(text);
    scalar = nlohmann::json::parse(sanitized, nullptr, false);
    return scalar.is_discarded() ? nlohmann::json(sanitized) : scalar;
}

} // namespace

std::vector<Leaf> Flatten(const std::string& path, const nlohmann::json& value) {
    std::vector<Leaf> leaves;
    FlattenInto(path, value, leaves);
    return leaves;
}

nlohmann::json Assemble(const std::string& path, const std::vector<Leaf>& leaves) {
    nlohmann::json root;
    for (const auto& [leafPath, text] : leaves) {
        nlohmann::json scalar = ParseStored(text);
        if (leafPath == path) return scalar;
        nlohmann::json* node = &root;
        for (const auto& key : TreePath::Split(TreePath::RelativeTo(leafPath, path))) {
            if (!node->is_object()) *node = nlohmann::json::object();
            node = &(*node)[key];
        }
        *node = std::move(scalar);
    }
    Arrayify(root);
    return root;
}

} // namespace backend::JsonLeaves
