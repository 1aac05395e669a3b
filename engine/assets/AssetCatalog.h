#pragma once

#include "engine/assets/AssetCache.h"
#include "engine/assets/CatalogDocument.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/SceneLoadOperation.h"
#include "engine/net/HttpClient.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetOperation;
class CatalogAssetOperation;
class CatalogLoadOperation;
class CatalogSceneOperation;
class DownloadOperation;
class DownloadSizeOperation;

// The remote asset catalogue: scenes, templates and files by key, fetched from a server into a cache
// on the device, checked against their SHA-256, and loaded from there.
//
//   catalog.SetLocationTransform([](const std::string& id) { ... "baseUrl" -> the real address ... });
//   auto size = catalog.GetDownloadSize({"Assets/Game/3)Scenes/Home"});    // 0 once cached
//   auto download = catalog.DownloadDependencies({"Assets/Game/3)Scenes/Home"});  // Progress() 0..1
//   auto load = catalog.LoadScene("Assets/Game/3)Scenes/Home", LoadSceneMode::Single, false);
//   co_await WaitDone(load);  ...  co_await WaitDone(load->Activate());
//
// Every request loads the catalogue first when it is not loaded yet (or the last try failed): its
// hash file is fetched, and the catalogue itself only when the hash differs from the cached one. When
// the server cannot be reached, the cached catalogue serves. Every location id, the catalogue's own
// included, goes through the location transform before it is fetched. Requests fail with a clear
// error and never hang: a transfer that stalls ends at the request time limit.
class AssetCatalog final : public EngineSystem {
public:
    struct Settings {
        std::filesystem::path cacheFolder;
        std::string catalogLocation = "baseUrl/catalog.json";
        std::string hashLocation = "baseUrl/catalog.hash";
        int parallelDownloads = 4;
        float requestTimeoutSeconds = 60;
    };
    using LocationTransform = std::function<std::string(const std::string& locationId)>;

    explicit AssetCatalog(Settings settings);
    ~AssetCatalog() override;

    // The running engine's catalogue, added on first use with its cache in DefaultCacheFolder(); null
    // without an engine.
    static AssetCatalog* Instance();
    // "asset-cache" in the data folder.
    static std::filesystem::path DefaultCacheFolder();

    // The address rewrite hook; empty leaves ids as they are.
    void SetLocationTransform(LocationTransform transform) { m_transform = std::move(transform); }
    std::string ResolveLocation(const std::string& locationId) const;
    bool HasLocationTransform() const { return static_cast<bool>(m_transform); }

    // Loads the catalogue again (also when one is loaded), e.g. after the base address changed.
    std::shared_ptr<CatalogLoadOperation> Reload();
    // The loaded catalogue; null before the first successful load.
    std::shared_ptr<const CatalogDocument> Document() const { return m_document; }

    // Bytes still to download for the keys (files shared by several keys count once); 0 when all is cached.
    std::shared_ptr<DownloadSizeOperation> GetDownloadSize(std::vector<std::string> keys);
    // Downloads what the keys need and is not cached yet.
    std::shared_ptr<DownloadOperation> DownloadDependencies(std::vector<std::string> keys);
    // Loads a scene key from the cache (downloading what is missing first). Without activateOnLoad the
    // operation is done once the scene is built; Activate() then lets it replace (or join) the others.
    std::shared_ptr<CatalogSceneOperation> LoadScene(const std::string& key, LoadSceneMode mode, bool activateOnLoad);
    // Loads a template key (its prototype, to instantiate) or a file key (its verified text).
    std::shared_ptr<CatalogAssetOperation> LoadAsset(const std::string& key);
    // Unloads a scene loaded by key, if it is still loaded, and forgets the templates it brought.
    void UnloadScene(const CatalogSceneOperation& operation);
    // Forgets the templates an asset brought (objects made from them live on).
    void Release(const CatalogAssetOperation& operation);

    AssetCache& Cache() { return m_cache; }
    const Settings& GetSettings() const { return m_settings; }

    void OnFrameBegin() override;

    // For the operations.
    HttpClient& Http() { return m_http; }
    HttpOptions RequestOptions() const;
    // True once the catalogue is loaded; until then it starts (or waits for) a load. When that load
    // fails, `waiting` fails with its error and false is returned.
    bool AwaitDocument(AssetOperation& waiting);
    void Adopt(std::shared_ptr<const CatalogDocument> document) { m_document = std::move(document); }
    // Makes the cached copies of the files the ones the loaders read (templates by name).
    void RegisterTemplates(const std::vector<std::string>& paths, const CatalogDocument& document);
    void ForgetTemplates(const std::vector<std::string>& paths);
    // Starts a download of these files (each checked and stored in the cache).
    std::shared_ptr<DownloadOperation> StartDownload(std::vector<std::pair<std::string, CatalogFile>> files);

private:
    template <typename T>
    std::shared_ptr<T> Run(std::shared_ptr<T> operation);

    Settings m_settings;
    AssetCache m_cache;
    HttpClient m_http;
    LocationTransform m_transform;
    std::shared_ptr<const CatalogDocument> m_document;
    std::shared_ptr<CatalogLoadOperation> m_load;
    std::vector<std::shared_ptr<AssetOperation>> m_running;
};

} // namespace engine
