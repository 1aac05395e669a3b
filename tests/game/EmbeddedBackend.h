#pragma once

#include "TestSupport.h"

#include "game/app/DeploymentSettings.h"

#include "backend/server/EmbeddedServer.h"

#include <memory>
#include <string>

// A real backend in this process, on a loopback port, with its store in a temporary folder and its
// seed from the project's content. The game's deployment settings point at it while it lives.
class EmbeddedBackend {
public:
    EmbeddedBackend() : m_server(backend::EmbeddedServer::Start(m_folder.Path().string(), LUMIVALE_CONTENT_DIR)) {
        DeploymentSettings settings;
        settings.backend_base_url = m_server->BaseUrl();
        DeploymentSettings::Current() = settings;
    }
    ~EmbeddedBackend() { DeploymentSettings::Current() = DeploymentSettings(); }

    const std::string& BaseUrl() const { return m_server->BaseUrl(); }
    std::string StoreAddress() const { return "sqlite:" + (m_folder.Path() / "backend.sqlite").string(); }

private:
    TempFolder m_folder;
    std::unique_ptr<backend::EmbeddedServer> m_server;
};
