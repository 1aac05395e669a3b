#include "apps/lumivale/game/GameModule.h"

#include "backend/server/EmbeddedServer.h"
#include "engine/core/ContentFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "game/app/DeploymentSettings.h"
#include "game/app/PersistentManagers.h"
#include "game/app/RegisterGameComponents.h"

#include <exception>

namespace lumivale {

GameModule::GameModule() = default;
GameModule::~GameModule() = default;

void GameModule::Install(engine::Engine&, const ProgramOptions& options) {
    RegisterGameComponents();
    DeploymentSettings::Load(engine::ContentFolder::Path() / "config" / "deployment.json");
    DeploymentSettings& deployment = DeploymentSettings::Current();
    if (!options.backendUrl.empty()) deployment.backend_base_url = options.backendUrl;
    if (!deployment.UsesEmbeddedBackend()) {
        engine::Log::Info("backend: {}", deployment.backend_base_url);
        return;
    }
    try {
        m_embedded = backend::EmbeddedServer::Start((engine::DataFolder::Path() / "backend").string(),
                                                    engine::ContentFolder::Path().string());
        deployment.backend_base_url = m_embedded->BaseUrl();
        engine::Log::Info("embedded backend at {}", deployment.backend_base_url);
    } catch (const std::exception& e) {
        // The game can still show its screens; backend steps will report that they cannot connect.
        engine::Log::Error("the embedded backend did not start: {}", e.what());
    }
}

bool GameModule::Load(engine::Engine&) { return PersistentManagers::Load(); }

int GameModule::Finish(engine::Engine&) {
    m_embedded.reset();
    return 0;
}

} // namespace lumivale
