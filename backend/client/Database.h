/*
 * Declares the state behind DatabaseReference, which reaches the private request, listener and
 * on-disconnect calls as a friend. Auth, worker and transport are borrowed references that must
 * outlive the database. Listener state and presence state have a mutex each, since callers, the
 * worker and the stream threads touch them.
 */
#pragma once

#include "backend/client/Auth.h"
#include "backend/client/DatabaseReference.h"
#include "backend/client/HttpTransport.h"
#include "backend/client/StreamConnection.h"
#include "backend/client/TaskRunner.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace backend::client {

// The realtime database: requests, listeners (one stream each) and on-disconnect writes, which
// hang on a presence stream and are registered again whenever it reconnects.
class Database {
public:
    Database(std::string baseUrl, Auth& auth, TaskRunner& worker, HttpTransport& workerHttp);
    ~Database();

    DatabaseReference Root() { return DatabaseReference(*this, ""); }
    DatabaseReference Reference(const std::string& path) { return Root().Child(path); }

    // Ends every stream (the client is shutting down).
    void StopAllStreams();

private:
    friend class DatabaseReference;
    struct Listener;

    void Send(const std::string& method, const std::string& path, const std::string& query, const std::string& body,
              Callback<nlohmann::json> done);
    int Listen(const std::string& path, DatabaseReference::ValueHandler onValue, DatabaseReference::ErrorHandler onError);
    void StopListening(int id);
    void SetOnDisconnect(const std::string& path, const nlohmann::json& value, Callback<Nothing> done);
    void CancelOnDisconnect(const std::string& path, Callback<Nothing> done);

    std::string Url(const std::string& path, const std::string& query = "") const;
    void StartPresence();
    void OnPresenceConnected(const std::string& connectionId);
    Result<nlohmann::json> RegisterOnDisconnect(HttpTransport& http, const std::string& connectionId,
                                                const std::string& path, const nlohmann::json& value);

    std::string m_baseUrl;
    Auth& m_auth;
    TaskRunner& m_worker;
    HttpTransport& m_workerHttp;

    std::mutex m_listenersMutex;
    // Shared ownership, because a listener stopped from its own callback is handed to a worker job
    // that ends its stream.
    std::map<int, std::shared_ptr<Listener>> m_listeners;
    // Ids count up and are not reused, so an old id cannot stop a newer listener.
    int m_nextListener = 1;

    std::mutex m_presenceMutex;
    std::condition_variable m_presenceChanged;
    std::unique_ptr<StreamConnection> m_presence;
    // Empty until the presence stream first connects and again once it gives up; a reconnect
    // replaces it.
    std::string m_connectionId;
    // Keyed by path, so a second write for the same path replaces the first.
    std::map<std::string, nlohmann::json> m_onDisconnect;
    HttpTransport m_presenceHttp;  // used on the presence stream's thread only
};

} // namespace backend::client
