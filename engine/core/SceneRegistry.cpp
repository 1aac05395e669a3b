/*
 * Turns a scene key or build index into the place its content comes from. Builders and files
 * registered by code sit in two maps, and the index file adds to the file map and alone fills
 * m_order, which defines the build order. The index is read on the first call that needs it, so
 * registering by code works before or after that.
 */
#include "engine/core/SceneRegistry.h"

#include "engine/core/ContentFolder.h"
#include "engine/core/ContentJson.h"
#include "engine/core/LoadError.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

// A later registration of the same key replaces the earlier one, also one that came from the
// index. "Home.json" becomes scenes/Home.json under the content folder; an absolute path is kept.
void SceneRegistry::RegisterFile(const std::string& key, std::filesystem::path file) {
    if (file.is_relative()) file = ContentFolder::Path() / "scenes" / file;
    m_files[key] = std::move(file);
}

void SceneRegistry::RegisterBuilder(const std::string& key, Builder builder) { m_builders[key] = std::move(builder); }

void SceneRegistry::ReadIndexOnce() {
    if (m_indexRead) return;
    // Set before reading, so a missing or broken index is not tried again and its errors are
    // logged once.
    m_indexRead = true;
    const auto path = ContentFolder::Path() / "scenes" / "index.json";
    if (!std::filesystem::exists(path)) return;
    nlohmann::json index;
    std::vector<LoadError> errors;
    if (!ContentJson::ReadFile(path, index, errors) || !index.is_array()) {
        errors.push_back({path.string(), "", "", "", "the scene index must be a list of {\"key\": ..., \"file\": ...}"});
        Log::Error("{}", JoinErrors(errors));
        return;
    }
    for (std::size_t i = 0; i < index.size(); ++i) {
        const auto& entry = index[i];
        // contains() has to come first, as a const json object must not be indexed by an absent
        // key. get_ptr gives null for a value that is not a string, so {"key": 5} ends in the
        // error below instead of an exception.
        const auto* key = entry.is_object() && entry.contains("key") ? entry["key"].get_ptr<const std::string*>() : nullptr;
        const auto* name = entry.is_object() && entry.contains("file") ? entry["file"].get_ptr<const std::string*>() : nullptr;
        auto file = name ? ContentFolder::Resolve("scenes/" + *name) : std::nullopt;
        if (!key || key->empty() || !file) {
            Log::Error("{}: entry {} must give a key and a file inside content/scenes, not {}", path.string(), i, entry.dump());
            continue;
        }
        if (std::find(m_order.begin(), m_order.end(), *key) != m_order.end()) {
            Log::Error("{}: entry {}: scene '{}' is listed twice", path.string(), i, *key);
            continue;
        }
        // Build indexes count accepted entries only: if the second of three is rejected, the third
        // gets build index 1, although log messages call it entry 2.
        m_order.push_back(*key);
        m_files.emplace(*key, *file);  // files registered by code win over the index
    }
}

std::optional<std::string> SceneRegistry::KeyAt(int buildIndex) {
    ReadIndexOnce();
    if (buildIndex < 0 || buildIndex >= SceneCount()) return std::nullopt;
    return m_order[static_cast<std::size_t>(buildIndex)];
}

// A key registered only by code gives -1 even though Find knows it.
int SceneRegistry::IndexOf(const std::string& key) {
    ReadIndexOnce();
    auto it = std::find(m_order.begin(), m_order.end(), key);
    return it == m_order.end() ? -1 : static_cast<int>(it - m_order.begin());
}

int SceneRegistry::SceneCount() {
    ReadIndexOnce();
    return static_cast<int>(m_order.size());
}

// A registered file is returned without checking that it exists, so a missing one shows up when it
// is read. Only the last fallback, where "Home" means scenes/Home.json, looks on disk.
SceneRegistry::Source SceneRegistry::Find(const std::string& key) {
    if (auto it = m_builders.find(key); it != m_builders.end()) return {it->second, {}, {}};
    ReadIndexOnce();
    if (auto it = m_files.find(key); it != m_files.end()) return {{}, it->second, {}};
    auto file = ContentFolder::Resolve("scenes/" + key + ".json");
    if (file && std::filesystem::exists(*file)) return {{}, *file, {}};
    return {{}, {}, "no scene is registered as '" + key + "' and there is no file for it"};
}

} // namespace engine
