/*
 * Runs database requests as jobs on the shared worker and keeps a local copy of the value for each
 * listener, updated from its stream's events. The handlers change that copy under the listener's
 * mutex and call the user outside it. On-disconnect writes are kept in a map and sent again
 * whenever the presence stream reports a new connection id. Streams are destroyed with none of the
 * mutexes held, because that waits for threads whose handlers may need them.
 */
#include "backend/client/Database.h"

#include "backend/client/JsonTree.h"

#include <spdlog/spdlog.h>

namespace backend::client {
namespace {

constexpr auto kConnectionWait = std::chrono::seconds(15);

// An empty ancestor is the root and covers everything. The character after the prefix must be a
// slash, so "rooms/1" covers "rooms/1/a" but not "rooms/10".
bool IsAtOrBelow(const std::string& path, const std::string& ancestor) {
    return ancestor.empty() || path == ancestor ||
           (path.size() > ancestor.size() && path.compare(0, ancestor.size(), ancestor) == 0 && path[ancestor.size()] == '/');
}

// A failure and an empty token both give an empty list; callers tell them apart by error.code.
// With an empty token the request goes out without the header.
std::vector<std::string> Authorization(Auth& auth, ClientError& error) {
    auto token = auth.IdToken();
    if (!token.Ok()) {
        error = token.Error();
        return {};
    }
    if (token.Value().empty()) return {};
    return {"Authorization: Bearer " + token.Value()};
}

} // namespace

// The mutex guards value and active, which stopping threads clear. The stream is declared last so
// that it is destroyed first, while the fields its handlers use still exist.
struct Database::Listener {
    std::mutex mutex;
    bool active = true;
    nlohmann::json value;
    DatabaseReference::ValueHandler onValue;
    DatabaseReference::ErrorHandler onError;
    std::unique_ptr<StreamConnection> stream;
};

Database::Database(std::string baseUrl, Auth& auth, TaskRunner& worker, HttpTransport& workerHttp)
    : m_baseUrl(std::move(baseUrl)), m_auth(auth), m_worker(worker), m_workerHttp(workerHttp) {}

Database::~Database() { StopAllStreams(); }

// Keys are escaped one at a time so the slashes between them survive: "a b/c" becomes
// "/db/a%20b/c.json", and the root becomes "/db/.json".
std::string Database::Url(const std::string& path, const std::string& query) const {
    std::string url = m_baseUrl + "/db/";
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        url += HttpTransport::Escape(path.substr(start, slash - start));
        if (slash < path.size()) url += '/';
        start = slash + 1;
    }
    url += ".json";
    return query.empty() ? url : url + "?" + query;
}

void Database::Send(const std::string& method, const std::string& path, const std::string& query,
                    const std::string& body, Callback<nlohmann::json> done) {
    // The arguments are copied because the job runs after the caller has moved on. The token is
    // asked for when the job runs, not when it is posted.
    m_worker.Post([this, method, path, query, body, done] {
        ClientError tokenError;
        auto headers = Authorization(m_auth, tokenError);
        Result<nlohmann::json> result = tokenError.code.empty()
                                            ? HttpTransport::ToJson(m_workerHttp.Send(method, Url(path, query), body, headers))
                                            : Result<nlohmann::json>::Failure(tokenError);
        if (done) done(result);
    });
}

int Database::Listen(const std::string& path, DatabaseReference::ValueHandler onValue,
                     DatabaseReference::ErrorHandler onError) {
    auto listener = std::make_shared<Listener>();
    listener->onValue = std::move(onValue);
    listener->onError = std::move(onError);
    // A plain pointer, since the stream holds these handlers and the listener owns the stream:
    // capturing the shared_ptr would form a cycle and keep the listener alive.
    Listener* raw = listener.get();
    StreamConnection::Handlers handlers;
    handlers.onEvent = [raw](const std::string& event, const nlohmann::json& data) {
        if (event != "put" && event != "patch") return;
        nlohmann::json value;
        {
            std::lock_guard lock(raw->mutex);
            if (!raw->active) return;
            JsonTree::ApplyEvent(raw->value, event, data);
            // Copied so that onValue runs without the mutex; it may call StopListening, which
            // locks it.
            value = raw->value;
        }
        if (raw->onValue) raw->onValue(value);
    };
    handlers.onFatal = [raw](const ClientError& error) {
        {
            std::lock_guard lock(raw->mutex);
            if (!raw->active) return;
            raw->active = false;
        }
        if (raw->onError) raw->onError(error);
    };
    // Held until the listener is in the map, so StopListening and StopAllStreams on other threads
    // find it with its stream set or not at all.
    std::lock_guard lock(m_listenersMutex);
    int id = m_nextListener++;
    listener->stream = std::make_unique<StreamConnection>(Url(path), m_auth, std::move(handlers));
    m_listeners[id] = std::move(listener);
    return id;
}

void Database::StopListening(int id) {
    std::shared_ptr<Listener> listener;
    {
        std::lock_guard lock(m_listenersMutex);
        auto found = m_listeners.find(id);
        if (found == m_listeners.end()) return;
        // Once out of the map, the stream can end without m_listenersMutex, and a second call with
        // the same id returns early.
        listener = std::move(found->second);
        m_listeners.erase(found);
    }
    {
        std::lock_guard lock(listener->mutex);
        listener->active = false;
    }
    if (listener->stream->OnOwnThread()) {
        // Called from its own callback: the stream thread cannot wait for itself.
        listener->stream->RequestStop();
        // The job's copy of the pointer keeps the listener alive while the current callback
        // finishes.
        m_worker.Post([listener] { listener->stream.reset(); });
    } else {
        listener->stream.reset();
    }
}

void Database::StopAllStreams() {
    std::map<int, std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard lock(m_listenersMutex);
        listeners.swap(m_listeners);
    }
    // The flags are cleared before the first stream is ended, so new events of the other listeners
    // are ignored while one is being waited for.
    for (auto& [id, listener] : listeners) {
        std::lock_guard lock(listener->mutex);
        listener->active = false;
    }
    listeners.clear();
    std::unique_ptr<StreamConnection> presence;
    {
        std::lock_guard lock(m_presenceMutex);
        presence = std::move(m_presence);
    }
    presence.reset();
}

// The caller must hold m_presenceMutex. The handlers take it too, so an early "connected" event
// waits until the caller releases it.
void Database::StartPresence() {
    if (m_presence) return;
    StreamConnection::Handlers handlers;
    handlers.onEvent = [this](const std::string& event, const nlohmann::json& data) {
        if (event == "connected" && data.is_object()) OnPresenceConnected(data.value("connection", ""));
    };
    handlers.onFatal = [this](const ClientError& error) {
        spdlog::warn("the connection for on-disconnect writes ended: {}", error.message);
        std::lock_guard lock(m_presenceMutex);
        m_connectionId.clear();
    };
    m_presence = std::make_unique<StreamConnection>(m_baseUrl + "/connection", m_auth, std::move(handlers));
}

void Database::OnPresenceConnected(const std::string& connectionId) {
    std::map<std::string, nlohmann::json> registrations;
    {
        std::lock_guard lock(m_presenceMutex);
        m_connectionId = connectionId;
        // A copy, so that the requests below run without holding the mutex.
        registrations = m_onDisconnect;
    }
    m_presenceChanged.notify_all();
    // The server forgets a connection's registrations when it ends: give them to the new one.
    for (const auto& [path, value] : registrations) {
        auto result = RegisterOnDisconnect(m_presenceHttp, connectionId, path, value);
        if (!result.Ok()) spdlog::warn("could not register an on-disconnect write again: {}", result.Error().message);
    }
}

// The transport must be the calling thread's own: m_presenceHttp on the presence stream,
// m_workerHttp on the worker. Path "users/7" with id "c1" gives a PUT to
// "/db/users/7.json?ondisconnect=c1".
Result<nlohmann::json> Database::RegisterOnDisconnect(HttpTransport& http, const std::string& connectionId,
                                                      const std::string& path, const nlohmann::json& value) {
    ClientError tokenError;
    auto headers = Authorization(m_auth, tokenError);
    if (!tokenError.code.empty()) return Result<nlohmann::json>::Failure(tokenError);
    return HttpTransport::ToJson(
        http.Send("PUT", Url(path, "ondisconnect=" + HttpTransport::Escape(connectionId)), value.dump(), headers));
}

void Database::SetOnDisconnect(const std::string& path, const nlohmann::json& value, Callback<Nothing> done) {
    m_worker.Post([this, path, value, done] {
        std::string connectionId;
        {
            std::unique_lock lock(m_presenceMutex);
            m_onDisconnect[path] = value;
            if (m_presence && m_connectionId.empty()) {
                // A presence stream that gave up is started afresh.
                auto old = std::move(m_presence);
                // Destroying the stream waits for its thread, whose handlers take this mutex;
                // keeping it locked could deadlock.
                lock.unlock();
                old.reset();
                lock.lock();
            }
            StartPresence();
            // The wait releases the mutex so that OnPresenceConnected can store the id and wake
            // it. Jobs posted later stay queued behind this one, for up to 15 seconds.
            m_presenceChanged.wait_for(lock, kConnectionWait, [this] { return !m_connectionId.empty(); });
            connectionId = m_connectionId;
        }
        if (connectionId.empty()) {
            // Kept: it is registered as soon as the connection comes up.
            if (done) done(Result<Nothing>::Failure({0, "network", "no connection to the server yet"}));
            return;
        }
        auto result = RegisterOnDisconnect(m_workerHttp, connectionId, path, value);
        if (!result.Ok()) {
            // A write whose registration failed is dropped, so later reconnects do not send it.
            std::lock_guard lock(m_presenceMutex);
            m_onDisconnect.erase(path);
        }
        if (done) done(result.Ok() ? Result<Nothing>::Success({}) : Result<Nothing>::Failure(result.Error()));
    });
}

void Database::CancelOnDisconnect(const std::string& path, Callback<Nothing> done) {
    m_worker.Post([this, path, done] {
        std::string connectionId;
        {
            std::lock_guard lock(m_presenceMutex);
            // Removed before the request, so a reconnect that copies the map afterwards does not
            // register them again.
            for (auto it = m_onDisconnect.begin(); it != m_onDisconnect.end();) {
                it = IsAtOrBelow(it->first, path) ? m_onDisconnect.erase(it) : std::next(it);
            }
            connectionId = m_connectionId;
        }
        // Without a connection id no request is made, and removing the local entries counts as
        // success.
        Result<nlohmann::json> result = Result<nlohmann::json>::Success(nullptr);
        if (!connectionId.empty()) {
            ClientError tokenError;
            auto headers = Authorization(m_auth, tokenError);
            result = tokenError.code.empty()
                         ? HttpTransport::ToJson(m_workerHttp.Send(
                               "DELETE", Url(path, "ondisconnect=" + HttpTransport::Escape(connectionId)), "", headers))
                         : Result<nlohmann::json>::Failure(tokenError);
        }
        if (done) done(result.Ok() ? Result<Nothing>::Success({}) : Result<Nothing>::Failure(result.Error()));
    });
}

} // namespace backend::client
