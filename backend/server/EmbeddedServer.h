#pragma once

#include <memory>
#include <string>

namespace backend {

class Server;

// The backend inside the calling process: 127.0.0.1 on the port of its last run when that is free
// (otherwise any free one), the store
// <dataDir>/backend.sqlite, seeded and ruled from contentDir, assets from <contentDir>/assets (or assetsDir).
// The server stops when this object goes away.
class EmbeddedServer {
public:
    struct Options {
        std::string dataDir;
        std::string contentDir;
        std::string assetsDir;  // empty: <contentDir>/assets
        bool devProviders = true;  // local play signs in with the development provider
        std::string botToken;
        std::string botChatId;
    };

    // Throws std::exception with a clear message when the server cannot start.
    static std::unique_ptr<EmbeddedServer> Start(const std::string& dataDir, const std::string& contentDir);
    static std::unique_ptr<EmbeddedServer> Start(const Options& options);
    ~EmbeddedServer();

    // "http://127.0.0.1:<port>"
    const std::string& BaseUrl() const { return m_baseUrl; }

private:
    static std::unique_ptr<EmbeddedServer> Start(const Options& options, const std::string& listen);
    explicit EmbeddedServer(std::unique_ptr<Server> server);

    std::unique_ptr<Server> m_server;
    std::string m_baseUrl;
};

} // namespace backend
