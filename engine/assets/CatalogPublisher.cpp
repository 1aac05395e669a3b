#include "engine/assets/CatalogPublisher.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/Sha256.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace engine {

namespace {
// The catalogue paths the seed gives this platform's versions ({"Android": {"1": "catalog/Android/1"}}).
std::set<std::string> CataloguePaths(const std::filesystem::path& contentFolder) {
    std::set<std::string> paths;
    std::ifstream in(contentFolder / "backend" / "AddressBaseUrl.json");
    nlohmann::json seed = nlohmann::json::parse(in, nullptr, false);
    if (!seed.is_object() || !seed.contains("Android") || !seed["Android"].is_object()) return paths;
    for (const auto& path : seed["Android"])
        if (path.is_string()) paths.insert(path.get<std::string>());
    return paths;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The catalogue's files and then the catalogue itself go into the device cache, so that the catalogue
// serves before the game knows where to ask for it and nothing needs downloading.
void FillCache(const AssetCache& cache, const std::filesystem::path& contentFolder, const CatalogDocument& document,
               const std::filesystem::path& builtFolder) {
    std::string error;
    for (const auto& [path, file] : document.files) {
        if (cache.Has(file)) continue;
        const std::string bytes = ReadAll(contentFolder / path);
        if (Sha256Hex(bytes) != file.sha256) continue;  // changed since the build: left to download
        if (!cache.Store(file, bytes, error)) Log::Warn("catalogue: {}", error);
    }
    const std::string text = ReadAll(builtFolder / CatalogDocument::kFileName);
    if (!cache.StoreCatalog(text, Sha256Hex(text), error)) Log::Warn("catalogue: {}", error);
}
} // namespace

CatalogBuilder::Result CatalogPublisher::Publish(const std::filesystem::path& contentFolder, const std::filesystem::path& assetsRoot,
                                                const std::filesystem::path& cacheToFill) {
    std::error_code error;
    if (std::filesystem::is_directory(contentFolder / "assets", error)) {
        // A fresh data folder has no asset root yet; copy cannot make its parents.
        std::filesystem::create_directories(assetsRoot, error);
        std::filesystem::copy(contentFolder / "assets", assetsRoot,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::update_existing, error);
        if (error) Log::Error("assets: cannot copy content/assets: {}", error.message());
    }
    const auto paths = CataloguePaths(contentFolder);
    if (paths.empty()) Log::Warn("catalogue: content/backend/AddressBaseUrl.json lists no Android catalogue");
    CatalogBuilder::Result built;
    std::filesystem::path builtFolder;
    for (const auto& path : paths) {
        auto out = ContentFolder::ResolveIn(assetsRoot, path);
        if (!out) {
            Log::Error("catalogue: '{}' is not a path inside the asset root", path);
            built.errors.push_back("'" + path + "' is not a path inside the asset root");
            continue;
        }
        built = CatalogBuilder::Build(contentFolder, *out);
        builtFolder = *out;
        for (const auto& error : built.errors) Log::Error("catalogue: {}", error);
    }
    if (!cacheToFill.empty() && built.Ok() && !builtFolder.empty())
        FillCache(AssetCache(cacheToFill), contentFolder, built.document, builtFolder);
    return built;
}

} // namespace engine
