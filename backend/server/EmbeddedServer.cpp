#include "backend/server/EmbeddedServer.h"

#include "backend/server/Server.h"

#include <exception>
#include <filesystem>
#include <fstream>

namespace backend {

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(const std::string& dataDir, const std::string& contentDir) {
    Options options;
    options.dataDir = dataDir;
    options.contentDir = contentDir;
    return Start(options);
}

namespace {

// The port of the last run, kept beside the store: clients keep their sign-in for one address, so a
// new port on every start would sign every player out (and a guest out of its progress).
std::filesystem::path PortFile(const std::string& dataDir) { return std::filesystem::path(dataDir) / "port"; }

unsigned short KeptPort(const std::string& dataDir) {
    std::ifstream in(PortFile(dataDir));
    unsigned long port = 0;
    if (!(in >> port) || port == 0 || port > 65535) return 0;
    return static_cast<unsigned short>(port);
}

void KeepPort(const std::string& dataDir, unsigned short port) {
    std::ofstream out(PortFile(dataDir), std::ios::trunc);
    out << port << "\n";
}

} // namespace

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(const Options& options) {
    std::filesystem::create_directories(options.dataDir);
    if (const unsigned short kept = KeptPort(options.dataDir)) {
        try {
            return Start(options, "127.0.0.1:" + std::to_string(kept));
        } catch (const std::exception&) {
            // Taken by someone else now: any free port will do.
        }
    }
    return Start(options, "127.0.0.1:0");
}

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(const Options& options, const std::string& listen) {
    ServerSettings settings;
    settings.listen = listen;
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
    KeepPort(options.dataDir, server->Port());
    return std::unique_ptr<EmbeddedServer>(new EmbeddedServer(std::move(server)));
}

EmbeddedServer::EmbeddedServer(std::unique_ptr<Server> server)
    : m_server(std::move(server)), m_baseUrl(m_server->BaseUrl()) {}

EmbeddedServer::~EmbeddedServer() = default;

} // namespace backend
