#pragma once

#include "backend/client/Auth.h"
#include "backend/client/ClientResult.h"
#include "backend/client/Database.h"
#include "backend/client/HttpTransport.h"
#include "backend/client/RemoteConfig.h"
#include "backend/client/TaskRunner.h"

#include <cstdint>
#include <memory>
#include <string>

namespace backend::client {

// The backend SDK: accounts, the realtime database, remote configuration and server time,
// all on one server address. Calls return at once and complete later.
//
// Threads: completion callbacks and account-state listeners run on the client's one worker
// thread, in the order the calls were made; each database listener's callbacks run on that
// listener's own stream thread. None runs on the caller's thread, so callers hand results over
// (assign a field, post to their own queue). Destroying the client ends every stream and drops
// callbacks not yet run.
class Client {
public:
    struct Options {
        std::string baseUrl;  // such as "http://127.0.0.1:8080"
        std::string dataDir;  // where the sign-in is kept; empty: not kept
    };

    explicit Client(const Options& options);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Auth& GetAuth() { return *m_auth; }
    Database& GetDatabase() { return *m_database; }
    RemoteConfig& GetRemoteConfig() { return *m_remoteConfig; }
    const std::string& BaseUrl() const { return m_baseUrl; }

    // The server's Unix time in seconds.
    void FetchServerTime(Callback<std::int64_t> done);

    static constexpr const char* kSessionFileName = "backend-session.json";

private:
    std::string m_baseUrl;
    std::unique_ptr<TaskRunner> m_worker;
    std::unique_ptr<HttpTransport> m_workerHttp;
    std::unique_ptr<Auth> m_auth;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<RemoteConfig> m_remoteConfig;
};

} // namespace backend::client
