#include "backend/server/EmbeddedServer.h"

#include "backend/server/Server.h"

#include <filesystem>

namespace backend {

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(const std::string& dataDir, const std::string& contentDir) {
    Options options;
    options.dataDir = dataDir;
    options.contentDir = contentDir;
    return Start(options);
}

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(const Options& options) {
    std::filesystem::create_directories(options.dataDir);
    ServerSettings settings;
    settings.listen = "127.0.0.1:0";
    settings.store = "sqlite:" + (std::filesystem::path(options.dataDir) / "backend.sqlite").string();
    settings.seed = options.contentDir;
    settings.assets = options.assetsDir;
    settings.devProviders = options.devProviders;
    settings.botToken = options.botToken;
    settings.botChatId = options.botChatId;
    settings.threads = 2;
    settings.handlerThreads = 8;
    auto server = std::make_unique<Server>(settings);
    server->Start();
    return std::unique_ptr<EmbeddedServer>(new EmbeddedServer(std::move(server)));
}

EmbeddedServer::EmbeddedServer(std::unique_ptr<Server> server)
    : m_server(std::move(server)), m_baseUrl(m_server->BaseUrl()) {}

EmbeddedServer::~EmbeddedServer() = default;

} // namespace backend
