/*
 * Fills the embedded backend's asset root from the content folder and can seed the local asset
 * cache from the same files. Publish first copies the plain assets, then builds a catalogue at
 * each path named by the seed, and last stores the files listed by the final build. Problems are
 * logged and the remaining work goes on where it can.
 */
#include "apps/lumivale/game/EmbeddedCatalog.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/CatalogBuilder.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace lumivale {

namespace {
// The catalogue paths the seed gives this platform's versions ({"Android": {"1": "catalog/Android/1"}}).
std::set<std::string> CataloguePaths(const std::filesystem::path& contentFolder) {
    // A set, so two versions that name the same path lead to one build.
    std::set<std::string> paths;
    std::ifstream in(contentFolder / "backend" / "AddressBaseUrl.json");
    // With exceptions off, a missing or malformed file gives a discarded value, which is not an
    // object, so the result is simply no paths.
    nlohmann::json seed = nlohmann::json::parse(in, nullptr, false);
    if (!seed.is_object() || !seed.contains("Android") || !seed["Android"].is_object()) return paths;
    for (const auto& path : seed["Android"])
        if (path.is_string()) paths.insert(path.get<std::string>());
    return paths;
}
} // namespace

void EmbeddedCatalog::Publish(const std::filesystem::path& contentFolder, const std::filesystem::path& assetsRoot, bool fillCache) {
    std::error_code error;
    if (std::filesystem::is_directory(contentFolder / "assets", error)) {
        std::filesystem::copy(contentFolder / "assets", assetsRoot,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::update_existing, error);
        if (error) engine::Log::Error("embedded assets: cannot copy content/assets: {}", error.message());
    }
    const auto paths = CataloguePaths(contentFolder);
    if (paths.empty()) engine::Log::Warn("embedded catalogue: content/backend/AddressBaseUrl.json lists no Android catalogue");
    engine::CatalogBuilder::Result built;
    for (const auto& path : paths) {
        // The path comes from data, so it is resolved against the asset root, and one that gives
        // no result is skipped while the others are still built.
        auto out = engine::ContentFolder::ResolveIn(assetsRoot, path);
        if (!out) {
            engine::Log::Error("embedded catalogue: '{}' is not a path inside the asset root", path);
            continue;
        }
        // Each pass replaces the previous result, so the cache is filled from the last build
        // alone.
        built = engine::CatalogBuilder::Build(contentFolder, *out);
        for (const auto& error : built.errors) engine::Log::Error("embedded catalogue: {}", error);
    }
    if (!fillCache || !built.Ok()) return;
    engine::AssetCache cache(engine::AssetCatalog::DefaultCacheFolder());
    for (const auto& [path, file] : built.document.files) {
        // Files the cache already holds are not read again, which keeps later starts short.
        if (cache.Has(file)) continue;
        std::ifstream in(contentFolder / path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string error;
        if (!cache.Store(file, bytes.str(), error)) engine::Log::Warn("embedded catalogue: {}", error);
    }
}

} // namespace lumivale
