/*
 * Puts starting data from JSON files under one folder into the store. A path or configuration key
 * that already has a value is left alone, so running this at every start does not overwrite later
 * edits.
 */
#include "backend/server/Seeder.h"

#include "backend/server/Clock.h"
#include "backend/server/TreeInput.h"
#include "backend/store/TreePath.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace backend {
namespace {

nlohmann::json ReadJsonFile(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    try {
        // The same checks as a client's write, so seeds cannot hold what clients may not write;
        // their size is the operator's choice.
        return TreeInput::Prepare(TreeInput::ParseJson(text.str()), 1, Clock::NowMs(), TreeInput::Limits{});
    } catch (const std::exception& error) {
        // Rethrown with the file's name, since the inner error only knows the text.
        throw std::runtime_error("seed file " + file + ": " + error.what());
    }
}

} // namespace

Seeder::Seeder(Store& store) : m_store(store) {}

void Seeder::Seed(const std::string& contentDir) {
    std::filesystem::path root(contentDir);
    // Not required, so a missing file is passed over without a warning, unlike the two below.
    SeedNode("GameData", (root / "gamedata" / "GameData.json").string(), false);
    SeedNode("ActiveState", (root / "backend" / "ActiveState.json").string(), true);
    SeedNode("AddressBaseUrl", (root / "backend" / "AddressBaseUrl.json").string(), true);
    SeedConfig((root / "backend" / "config-defaults.json").string());
}

void Seeder::SeedNode(const std::string& path, const std::string& file, bool required) {
    if (!std::filesystem::exists(file)) {
        if (required) spdlog::warn("seed file {} is missing; /{} stays as it is", file, path);
        return;
    }
    // Tested before the file is read, so a broken file goes unnoticed as long as the path holds
    // data.
    if (!m_store.Read(path).is_null()) return;
    m_store.Write({{path, ReadJsonFile(file)}});
    spdlog::info("seeded /{} from {}", path, file);
}

void Seeder::SeedConfig(const std::string& file) {
    if (!std::filesystem::exists(file)) {
        spdlog::warn("seed file {} is missing; the configuration stays as it is", file);
        return;
    }
    // Read on every run, unlike the files of SeedNode, because only its keys tell what is missing.
    nlohmann::json defaults = ReadJsonFile(file);
    if (!defaults.is_object()) throw std::runtime_error("seed file " + file + " must hold an object");
    nlohmann::json current = m_store.Read("config");
    std::vector<TreeWrite> writes;
    for (const auto& [key, value] : defaults.items()) {
        // With {a: 1} stored and defaults {a: 5, b: 2}, only config/b is written. If nothing
        // usable is stored, every default is.
        if (!current.is_object() || !current.contains(key)) writes.push_back({TreePath::Join("config", key), value});
    }
    if (writes.empty()) return;
    m_store.Write(writes);
    spdlog::info("seeded {} configuration defaults from {}", writes.size(), file);
}

} // namespace backend
