/*
 * Builds the parts of the service in order of dependency, then accepts connections on an I/O
 * context shared by several threads and hands each admitted socket to a session. Accepting is a
 * single chain: each completion starts the next accept, or a timer that does so after an error.
 * Start and Stop guard their flags with one mutex, and stopping is final: a later Start does
 * nothing.
 */
#include "backend/server/Server.h"

#include "backend/server/DevProviderVerifier.h"
#include "backend/server/HttpSession.h"
#include "backend/server/OperatorPasswordVerifier.h"
#include "backend/server/Seeder.h"
#include "backend/server/SigningKey.h"
#include "backend/store/StoreFactory.h"
#include "backend/store/Utf8.h"

#include <sodium.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <stdexcept>

namespace backend {
namespace {

// Splits at the last colon, so an IPv6 address keeps its own: `[::1]:8080` gives host ::1 and port
// 8080. The host must be a numeric address, as make_address does not resolve names.
tcp::endpoint ParseListen(const std::string& listen) {
    std::size_t colon = listen.rfind(':');
    if (colon == std::string::npos) throw std::invalid_argument("--listen must be <address>:<port>, not " + listen);
    std::string host = listen.substr(0, colon);
    if (host.size() > 1 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    beast::error_code error;
    auto address = net::ip::make_address(host, error);
    // Stays -1 when stoi throws, so an unreadable port ends in the same message as one out of
    // range.
    int port = -1;
    try {
        port = std::stoi(listen.substr(colon + 1));
    } catch (const std::exception&) {
    }
    if (error || port < 0 || port > 65535) throw std::invalid_argument("--listen must be <address>:<port>, not " + listen);
    return {address, static_cast<unsigned short>(port)};
}

AccessRules LoadRules(const ServerSettings& settings) {
    std::string file = settings.RulesFile();
    // Only the path derived from the seed folder may be missing. One set explicitly goes to
    // FromFile even if no such file exists, so it is not mistaken for having no rules.
    if (file.empty() || (settings.rules.empty() && !std::filesystem::exists(file))) {
        spdlog::warn("no access rules file; only operators can use the database");
        return AccessRules();
    }
    return AccessRules::FromFile(file);
}

} // namespace

// The initializer list uses the settings before Check has tested them, hence the clamp on the
// handler threads: -1 cast to size_t would ask for an enormous pool.
Server::Server(ServerSettings settings)
    : m_settings(std::move(settings)),
      m_sessionOptions{m_settings.maxBodyBytes, std::chrono::seconds(m_settings.idleTimeoutSeconds),
                       std::chrono::seconds(m_settings.headerTimeoutSeconds)},
      m_connections(m_settings.ConnectionLimit()), m_connectionsPerAddress(m_settings.maxConnectionsPerAddress),
      m_handlers(static_cast<std::size_t>(std::max(1, m_settings.handlerThreads))), m_acceptor(m_io), m_acceptRetry(m_io) {
    m_settings.Check();
    // Has to precede the other uses of libsodium. It returns 1 when the library was already
    // initialised, so only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    m_store = StoreFactory::Open(m_settings.store);
    m_rules = LoadRules(m_settings);
    TokenSigner signer(SigningKey::Load(m_settings));
    if (!m_settings.seed.empty()) Seeder(*m_store).Seed(m_settings.seed);

    m_auth = std::make_unique<AuthService>(*m_store, signer, m_settings.idTokenSeconds);
    m_auth->SetVerifier("password", std::make_unique<OperatorPasswordVerifier>(*m_store));
    // Stays empty unless the development providers are on; the auth endpoint below receives it
    // either way and so shares the verifiers' signer.
    std::optional<TokenSigner> devSigner;
    if (m_settings.devProviders) {
        devSigner = signer.Derive("dev-provider");
        for (const char* provider : {"playgames", "facebook", "apple"}) {
            m_auth->SetVerifier(provider, std::make_unique<DevProviderVerifier>(provider, *devSigner));
        }
    }
    Database::Options databaseOptions{std::chrono::seconds(m_settings.keepAliveSeconds),
                                      {m_settings.maxValueBytes, m_settings.maxWriteLeaves},
                                      m_settings.maxStreamsPerAccount, m_settings.StreamLimit()};
    // Other servers on a shared database change it at any time, and hear of it later than a
    // client that wrote there and reads here would: reads from memory only where this one writes alone.
    if (StoreFactory::IsPostgres(m_settings.store)) databaseOptions.readCacheBytes = 0;
    m_database = std::make_unique<Database>(*m_store, m_rules, databaseOptions);
    // Runs before the socket is bound, so no client can connect ahead of it.
    m_database->RunLeftoverDisconnectWrites();
    m_router = std::make_unique<Router>(
        *m_database, *m_auth, AuthEndpoint(*m_auth, *m_database, devSigner), AssetEndpoint(m_settings.AssetsDir()),
        BugReportEndpoint(*m_database, m_settings.botToken, m_settings.botChatId, m_settings.maxValueBytes));

    tcp::endpoint endpoint = ParseListen(m_settings.listen);
    if (m_settings.devProviders) {
        // On loopback only this machine's programs can reach it, which is how local play runs.
        auto level = endpoint.address().is_loopback() ? spdlog::level::info : spdlog::level::warn;
        spdlog::log(level, "the development sign-in provider is on: anyone can sign in as any test account");
    }
    m_acceptor.open(endpoint.protocol());
    // Must be set before bind; it lets a restarted server take its port while old connections are
    // still in TIME_WAIT.
    m_acceptor.set_option(net::socket_base::reuse_address(true));
    beast::error_code error;
    m_acceptor.bind(endpoint, error);
    if (error) throw std::runtime_error("cannot listen on " + m_settings.listen + ": " + error.message());
    m_acceptor.listen(net::socket_base::max_listen_connections);
    // Read back because port 0 lets the system choose: Port and BaseUrl then report the port
    // really in use.
    m_endpoint = m_acceptor.local_endpoint();
}

// The threads use the members through `this`, so they must be joined before the members are
// destroyed.
Server::~Server() { Stop(); }

void Server::Start() {
    std::lock_guard lock(m_stateMutex);
    if (m_running || m_stopped) return;
    m_running = true;
    // Queued before the threads start, because run() returns at once when the context has no work.
    Accept();
    for (int i = 0; i < m_settings.threads; ++i) m_threads.emplace_back([this] { RunIo(); });
    spdlog::info("serving on {} with {} threads, at most {} connections", BaseUrl(), m_settings.threads,
                 m_connections.Cap());
}

void Server::RunIo() {
    // A handler that throws must not take the thread (and with it the process) down.
    while (true) {
        try {
            m_io.run();
            // A normal return means the context was stopped or ran out of work. After an
            // exception, run() may be called again without restart().
            return;
        } catch (const std::exception& error) {
            spdlog::error("an I/O handler failed: {}", Utf8::Sanitized(error.what()));
        } catch (...) {
            spdlog::error("an I/O handler failed");
        }
    }
}

void Server::Accept() {
    // Each socket gets its own strand, so handlers run through its executor do not overlap
    // although several threads serve the context.
    m_acceptor.async_accept(net::make_strand(m_io), [this](beast::error_code error, tcp::socket socket) {
        // The one exit that starts no further accept; the chain ends here.
        if (error == net::error::operation_aborted || !m_acceptor.is_open()) return;
        if (error == net::error::connection_aborted) {
            Accept();  // the client gave up before we took it
            return;
        }
        if (error) {
            PauseAccepting(error);
            return;
        }
        // A success ends the pause, so the next failure is logged again.
        m_acceptPaused = false;
        try {
            // Caught here, not in RunIo, because an exception that left this handler would skip
            // the Accept below and the server would take no more connections.
            Admit(std::move(socket));
        } catch (const std::exception& failure) {
            spdlog::error("a new connection could not be served: {}", Utf8::Sanitized(failure.what()));
        }
        Accept();
    });
}

void Server::PauseAccepting(const beast::error_code& error) {
    // The spares give the process room to work while it waits (the store, the log, libc, the
    // sanitizers' runtimes); they are taken back just before the next try.
    m_spares.Release();
    // Said once per pause, not at every retry: a flood of connections must not flood the log too.
    if (!m_acceptPaused) {
        m_acceptPaused = true;
        spdlog::warn("cannot accept connections ({}); pausing new ones until descriptors come free", error.message());
    }
    // Without the wait, a retry while descriptors are still short would fail at once and keep a
    // thread spinning.
    m_acceptRetry.expires_after(std::chrono::milliseconds(100));
    m_acceptRetry.async_wait([this](beast::error_code) {
        m_spares.Refill();
        Accept();
    });
}

void Server::Admit(tcp::socket socket) {
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    std::string address = socket.remote_endpoint(ignored).address().to_string();
    // Created before the limits are checked, so that a refused client gets an HTTP answer and not
    // just a closed connection.
    auto session = std::make_shared<HttpSession>(std::move(socket), *m_router, m_handlers, m_sessionOptions);
    // All connections use the same empty key here, which makes this the total; the second limit is
    // keyed by address.
    auto total = m_connections.TryTake("");
    if (!total) {
        session->Refuse(ApiError(503, "unavailable", "the server has no room for another connection; try again shortly")
                            .WithHeader("Retry-After", "5"));
        return;
    }
    auto fromAddress = m_connectionsPerAddress.TryTake(address);
    if (!fromAddress) {
        session->Refuse(ApiError(429, "too-many-connections",
                                 "this address has " + std::to_string(m_connectionsPerAddress.Cap()) +
                                     " connections open already")
                            .WithHeader("Retry-After", "5"));
        return;
    }
    // Handed over before Run, so the session has both slots by the time it starts working.
    session->Hold(std::make_shared<std::pair<SlotLimit::Slot, SlotLimit::Slot>>(total, fromAddress));
    session->Run();
}

// Must not be called from an I/O or handler thread, since it joins them. A second call returns at
// once, even while the first is still at work.
void Server::Stop() {
    std::unique_lock lock(m_stateMutex);
    if (m_stopped) return;
    m_stopped = true;
    lock.unlock();
    // The I/O threads go first, as they feed the handler pool. The acceptor and the streams are
    // touched only once both pools have ended, so no handler is using them at that moment.
    m_io.stop();
    for (auto& thread : m_threads) thread.join();
    m_threads.clear();
    m_handlers.stop();
    m_handlers.join();
    beast::error_code ignored;
    m_acceptor.close(ignored);
    if (m_database) m_database->EndAllStreams();
    m_stateChanged.notify_all();
}

void Server::Wait() {
    std::unique_lock lock(m_stateMutex);
    m_stateChanged.wait(lock, [this] { return m_stopped; });
}

unsigned short Server::Port() const { return m_endpoint.port(); }

std::string Server::BaseUrl() const {
    std::string host = m_endpoint.address().to_string();
    if (m_endpoint.address().is_v6()) host = "[" + host + "]";
    return "http://" + host + ":" + std::to_string(m_endpoint.port());
}

} // namespace backend
