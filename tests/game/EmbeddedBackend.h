#pragma once

#include "TestSupport.h"

#include "game/app/DeploymentSettings.h"

#include "backend/server/EmbeddedServer.h"

#include "engine/assets/CatalogPublisher.h"

#include <memory>
#include <string>

// A real backend in this process, on a loopback port, with its store in a temporary folder, its seed
// from the project's content and the content's asset catalogue served as the game serves it. The
// game's deployment settings point at it while it lives.
class EmbeddedBackend {
public:
    // A bot token and chat id switch the bug-report receiver on.
    explicit EmbeddedBackend(std::string botToken = {}, std::string botChatId = {})
        : m_server(Start(m_folder, std::move(botToken), std::move(botChatId))) {
        DeploymentSettings settings;
        settings.backend_base_url = m_server->BaseUrl();
        DeploymentSettings::Current() = settings;
    }
    ~EmbeddedBackend() { DeploymentSettings::Current() = DeploymentSettings(); }

    const std::string& BaseUrl() const { return m_server->BaseUrl(); }
    // Where this build's catalogue is served (the seed's AddressBaseUrl/Android/1).
    std::string CatalogueUrl() const { return BaseUrl() + "/assets/catalog/Android/1"; }
    std::string StoreAddress() const { return "sqlite:" + (m_folder.Path() / "backend.sqlite").string(); }

private:
    static std::unique_ptr<backend::EmbeddedServer> Start(const TempFolder& folder, std::string botToken, std::string botChatId) {
        backend::EmbeddedServer::Options options;
        options.botToken = std::move(botToken);
        options.botChatId = std::move(botChatId);
        options.dataDir = folder.Path().string();
        options.contentDir = LUMIVALE_CONTENT_DIR;
        options.assetsDir = (folder.Path() / "assets").string();
        engine::CatalogPublisher::Publish(LUMIVALE_CONTENT_DIR, options.assetsDir);
        return backend::EmbeddedServer::Start(options);
    }

    TempFolder m_folder;
    std::unique_ptr<backend::EmbeddedServer> m_server;
};
