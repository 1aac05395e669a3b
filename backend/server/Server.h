#pragma once

#include "backend/server/AccessRules.h"
#include "backend/server/AuthService.h"
#include "backend/server/Database.h"
#include "backend/server/HttpSession.h"
#include "backend/server/HttpTypes.h"
#include "backend/server/Router.h"
#include "backend/server/ServerSettings.h"
#include "backend/server/SlotLimit.h"
#include "backend/server/SpareDescriptors.h"
#include "backend/store/Store.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace backend {

// The whole backend service on one listening address. The constructor opens the store, loads the
// rules and the signing key, seeds and binds (throwing std::exception with a clear message on any
// failure); Start serves on a pool of threads until Stop.
class Server {
public:
    explicit Server(ServerSettings settings);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    void Start();
    // Stops serving; open streams end and their on-disconnect writes run.
    void Stop();
    // Blocks until Stop has run.
    void Wait();

    unsigned short Port() const;
    std::string BaseUrl() const;

private:
    void Accept();
    // Accepting failed (out of descriptors, most likely): let the spares go, wait a little, try again.
    void PauseAccepting(const beast::error_code& error);
    // Starts a session for the connection, or refuses it when it is over a limit.
    void Admit(tcp::socket socket);
    void RunIo();

    ServerSettings m_settings;
    // Before the store: writes the store completes as it stops still post their answers here.
    net::io_context m_io;
    std::unique_ptr<Store> m_store;
    AccessRules m_rules;
    std::unique_ptr<AuthService> m_auth;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Router> m_router;
    HttpSession::Options m_sessionOptions;
    SlotLimit m_connections;
    SlotLimit m_connectionsPerAddress;
    bool m_acceptPaused = false;  // touched by the accept chain only
    SpareDescriptors m_spares{4};
    net::thread_pool m_handlers;
    tcp::acceptor m_acceptor;
    tcp::endpoint m_endpoint;
    net::steady_timer m_acceptRetry;
    std::vector<std::thread> m_threads;

    std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    bool m_running = false;
    bool m_stopped = false;
};

} // namespace backend
