/*
 * Answers catalogue requests with shared operation objects that finish over later frames. Run
 * queues an operation in m_running, and OnFrameBegin gives the unfinished ones one Advance per
 * frame, then drops those that are done. Advance receives the catalogue, so an operation can call
 * back for the document, the cache, templates or further downloads. m_load holds the latest
 * catalogue load, which AwaitDocument lets waiting operations share instead of starting one each.
 */
#include "engine/assets/AssetCatalog.h"

#include "engine/assets/CatalogAssetOperation.h"
#include "engine/assets/CatalogLoadOperation.h"
#include "engine/assets/CatalogSceneOperation.h"
#include "engine/assets/DownloadOperation.h"
#include "engine/assets/DownloadSizeOperation.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/platform/DataFolder.h"

namespace engine {

// The cache reads m_settings because the parameter is already moved from, so m_settings must stay
// declared before m_cache.
AssetCatalog::AssetCatalog(Settings settings) : m_settings(std::move(settings)), m_cache(m_settings.cacheFolder) {}

AssetCatalog::~AssetCatalog() = default;

AssetCatalog* AssetCatalog::Instance() {
    Engine* engine = Engine::Instance();
    if (!engine) return nullptr;
    // A catalogue added earlier with its own settings wins; the defaults below apply only when
    // there is none.
    if (auto* catalog = engine->GetSystem<AssetCatalog>()) return catalog;
    Settings settings;
    settings.cacheFolder = DefaultCacheFolder();
    return &engine->AddSystem<AssetCatalog>(std::move(settings));
}

std::filesystem::path AssetCatalog::DefaultCacheFolder() { return DataFolder::Path() / "asset-cache"; }

std::string AssetCatalog::ResolveLocation(const std::string& locationId) const {
    return m_transform ? m_transform(locationId) : locationId;
}

HttpOptions AssetCatalog::RequestOptions() const {
    HttpOptions options;
    options.timeoutSeconds = m_settings.requestTimeoutSeconds;
    return options;
}

template <typename T>
std::shared_ptr<T> AssetCatalog::Run(std::shared_ptr<T> operation) {
    // The list shares ownership, so an operation runs to its end even if the caller drops the
    // returned pointer.
    m_running.push_back(operation);
    return operation;
}

std::shared_ptr<CatalogLoadOperation> AssetCatalog::Reload() {
    // An earlier load is not cancelled: it stays in m_running, and operations already waiting keep
    // their pointer to it.
    m_load = Run(std::make_shared<CatalogLoadOperation>());
    return m_load;
}

bool AssetCatalog::AwaitDocument(AssetOperation& waiting) {
    if (!waiting.m_awaitedLoad) {
        // The first need loads the catalogue; after a failed load the next new request tries again.
        if (!m_load || m_load->Failed()) Reload();
        // Pinned once per operation, so its outcome depends on this load even if Reload replaces
        // m_load meanwhile.
        waiting.m_awaitedLoad = m_load;
    }
    if (!waiting.m_awaitedLoad->IsDone()) return false;
    // A failed refresh leaves the catalogue loaded before it in use.
    if (m_document) return true;
    waiting.Fail("the catalogue could not be loaded: " + waiting.m_awaitedLoad->Error());
    return false;
}

std::shared_ptr<DownloadSizeOperation> AssetCatalog::GetDownloadSize(std::vector<std::string> keys) {
    return Run(std::make_shared<DownloadSizeOperation>(std::move(keys)));
}

std::shared_ptr<DownloadOperation> AssetCatalog::DownloadDependencies(std::vector<std::string> keys) {
    return Run(std::make_shared<DownloadOperation>(std::move(keys)));
}

std::shared_ptr<DownloadOperation> AssetCatalog::StartDownload(std::vector<std::pair<std::string, CatalogFile>> files) {
    return Run(std::make_shared<DownloadOperation>(std::move(files)));
}

std::shared_ptr<CatalogSceneOperation> AssetCatalog::LoadScene(const std::string& key, LoadSceneMode mode, bool activateOnLoad) {
    return Run(std::make_shared<CatalogSceneOperation>(key, mode, activateOnLoad));
}

std::shared_ptr<CatalogAssetOperation> AssetCatalog::LoadAsset(const std::string& key) {
    return Run(std::make_shared<CatalogAssetOperation>(key));
}

void AssetCatalog::UnloadScene(const CatalogSceneOperation& operation) {
    // Without a scene the unload is skipped, but the templates are still forgotten.
    if (Scene* scene = operation.GetScene(); scene && SceneManager::Instance()) SceneManager::Instance()->UnloadScene(scene);
    ForgetTemplates(operation.Files());
}

void AssetCatalog::Release(const CatalogAssetOperation& operation) { ForgetTemplates(operation.Files()); }

void AssetCatalog::RegisterTemplates(const std::vector<std::string>& paths, const CatalogDocument& document) {
    for (const auto& path : paths) {
        auto name = CatalogDocument::TemplateNameOf(path);
        // The paths must come from this same document, since at() throws for an unlisted one.
        // Scene and plain files have an empty template name and are skipped.
        if (!name.empty()) TemplateLibrary::Instance().RegisterFile(name, m_cache.PathOf(document.files.at(path)));
    }
}

void AssetCatalog::ForgetTemplates(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        auto name = CatalogDocument::TemplateNameOf(path);
        if (!name.empty()) TemplateLibrary::Instance().Forget(name);
    }
}

void AssetCatalog::OnFrameBegin() {
    // Operations started meanwhile (downloads started by loads) take their first step next frame.
    auto running = m_running;
    // Advance may call Run, which can reallocate m_running; walking the copy keeps the iterators
    // valid.
    for (auto& operation : running)
        if (!operation->IsDone()) operation->Advance(*this);
    std::erase_if(m_running, [](const auto& operation) { return operation->IsDone(); });
}

} // namespace engine
