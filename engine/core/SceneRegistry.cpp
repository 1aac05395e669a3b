#include "engine/core/SceneRegistry.h"

#include "engine/core/ContentFolder.h"
#include "engine/core/ContentJson.h"
#include "engine/core/LoadError.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectLoader.h"

#include <nlohmann/json.hpp>

namespace engine {

void SceneRegistry::RegisterFile(const std::string& key, std::filesystem::path file) {
    if (file.is_relative()) file = ContentFolder::Path() / "scenes" / file;
    m_files[key] = std::move(file);
}

void SceneRegistry::RegisterBuilder(const std::string& key, Builder builder) { m_builders[key] = std::move(builder); }

void SceneRegistry::ReadIndexOnce() {
    if (m_indexRead) return;
    m_indexRead = true;
    const auto path = ContentFolder::Path() / "scenes" / "index.json";
    if (!std::filesystem::exists(path)) return;
    nlohmann::json index;
    std::vector<LoadError> errors;
    if (!ContentJson::ReadFile(path, index, errors) || !index.is_object()) {
        errors.push_back({path.string(), "", "", "", "the scene index must be an object of key: file"});
        Log::Error("{}", JoinErrors(errors));
        return;
    }
    for (auto it = index.begin(); it != index.end(); ++it) {
        auto file = it->is_string() ? ContentFolder::Resolve("scenes/" + it->get<std::string>()) : std::nullopt;
        if (!file) {
            Log::Error("{}: scene '{}' must name a file inside content/scenes, not {}", path.string(), it.key(), it->dump());
            continue;
        }
        m_files.emplace(it.key(), *file);  // files registered by code win over the index
    }
}

SceneRegistry::Source SceneRegistry::Find(const std::string& key) {
    if (auto it = m_builders.find(key); it != m_builders.end()) return {it->second, {}, {}};
    ReadIndexOnce();
    if (auto it = m_files.find(key); it != m_files.end()) return {{}, it->second, {}};
    auto file = ContentFolder::Resolve("scenes/" + key + ".json");
    if (file && std::filesystem::exists(*file)) return {{}, *file, {}};
    return {{}, {}, "no scene is registered as '" + key + "' and there is no file for it"};
}

} // namespace engine
