/*
 * Sets up the game's side of the program and decides which backend it talks to. Install registers
 * the component types, loads the deployment settings and, unless those or the command line name a
 * server, starts one inside the process and writes its address into the settings. Load brings up
 * the long-lived managers, and Finish stops the embedded server.
 */
#include "apps/lumivale/game/GameModule.h"

#include "backend/server/EmbeddedServer.h"
#include "engine/assets/AssetCache.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/CatalogPublisher.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "game/app/DeploymentSettings.h"
#include "game/app/PersistentManagers.h"
#include "game/app/RegisterGameComponents.h"

#include <exception>

namespace lumivale {

// Both are defaulted here because the header only forward-declares EmbeddedServer, and the
// unique_ptr needs the complete type to delete it.
GameModule::GameModule() = default;
GameModule::~GameModule() = default;

void GameModule::AddOptions(CLI::App& app) {
    app.add_flag("--fresh-cache", m_freshCache,
                 "Empty the downloaded-asset cache first, so the game downloads its assets (the embedded backend "
                 "otherwise starts with everything cached)");
}

void GameModule::Install(engine::Engine&, const ProgramOptions& options) {
    RegisterGameComponents();
    // Cleared before anything is published below, so that files put in the cache later in this
    // start are not wiped.
    if (m_freshCache) engine::AssetCache(engine::AssetCatalog::DefaultCacheFolder()).Clear();
    DeploymentSettings::Load(engine::ContentFolder::Path() / "config" / "deployment.json");
    DeploymentSettings& deployment = DeploymentSettings::Current();
    // Applied after the file is loaded, so the command line wins, and before the test below, which
    // decides on the final address.
    if (!options.backendUrl.empty()) deployment.backend_base_url = options.backendUrl;
    if (!deployment.UsesEmbeddedBackend()) {
        engine::Log::Info("backend: {}", deployment.backend_base_url);
        return;
    }
    // Any standard exception from publishing or starting ends in the log, and the base URL then
    // keeps its earlier value.
    try {
        const auto folder = engine::DataFolder::Path() / "backend";
        // Built at every start from the running content, so it always matches it (docs/assets.md).
        engine::CatalogPublisher::Publish(engine::ContentFolder::Path(), folder / "assets",
                                          m_freshCache ? std::filesystem::path() : engine::AssetCatalog::DefaultCacheFolder());
        backend::EmbeddedServer::Options embedded;
        embedded.dataDir = folder.string();
        embedded.contentDir = engine::ContentFolder::Path().string();
        embedded.assetsDir = (folder / "assets").string();
        m_embedded = backend::EmbeddedServer::Start(embedded);
        // The address is known only once the server runs, so the settings are completed here.
        deployment.backend_base_url = m_embedded->BaseUrl();
        engine::Log::Info("embedded backend at {}", deployment.backend_base_url);
    } catch (const std::exception& e) {
        // The game can still show its screens; backend steps will report that they cannot connect.
        engine::Log::Error("the embedded backend did not start: {}", e.what());
    }
}

bool GameModule::Load(engine::Engine&) { return PersistentManagers::Load(); }

int GameModule::Finish(engine::Engine&) {
    // Does nothing when an outside server was used or the embedded one failed to start, as the
    // pointer is then null.
    m_embedded.reset();
    return 0;
}

} // namespace lumivale
