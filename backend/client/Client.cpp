/*
 * Wires the client's parts around one worker and one HTTP transport, and takes them apart in a
 * fixed order. Auth, Database and RemoteConfig are handed references to both, so these two are
 * created first. FetchServerTime runs as a job on the same worker, which lets it use the shared
 * transport without a lock.
 */
#include "backend/client/Client.h"

#include <charconv>
#include <filesystem>

namespace backend::client {

Client::Client(const Options& options) : m_baseUrl(options.baseUrl) {
    while (!m_baseUrl.empty() && m_baseUrl.back() == '/') m_baseUrl.pop_back();
    HttpTransport::InitializeOnce();
    std::string sessionFile =
        options.dataDir.empty() ? "" : (std::filesystem::path(options.dataDir) / kSessionFileName).string();
    m_worker = std::make_unique<TaskRunner>();
    m_workerHttp = std::make_unique<HttpTransport>();
    m_auth = std::make_unique<Auth>(m_baseUrl, sessionFile, *m_worker, *m_workerHttp);
    m_database = std::make_unique<Database>(m_baseUrl, *m_auth, *m_worker, *m_workerHttp);
    m_remoteConfig = std::make_unique<RemoteConfig>(m_baseUrl, *m_worker, *m_workerHttp);
}

Client::~Client() {
    // Streams first (they ask Auth for tokens), then the worker (its jobs use everything).
    m_database->StopAllStreams();
    // Members are destroyed in reverse order of declaration, which would take Database, Auth and
    // the transport away before the worker, so it is ended here first.
    m_worker.reset();
}

void Client::FetchServerTime(Callback<std::int64_t> done) {
    m_worker->Post([this, done] {
        auto reply = m_workerHttp->Send("GET", m_baseUrl + "/utc", "");
        std::int64_t seconds = 0;
        auto [end, error] = std::from_chars(reply.body.data(), reply.body.data() + reply.body.size(), seconds);
        // The whole body must be one number: "1700000000" passes, while "1700000000 s" stops at
        // the space and fails.
        if (reply.status == 200 && error == std::errc() && end == reply.body.data() + reply.body.size()) {
            return done(Result<std::int64_t>::Success(seconds));
        }
        if (reply.status == 0) return done(Result<std::int64_t>::Failure({0, "network", reply.body}));
        done(Result<std::int64_t>::Failure({static_cast<int>(reply.status), "invalid-answer", "the time answer is not a number"}));
    });
}

} // namespace backend::client
