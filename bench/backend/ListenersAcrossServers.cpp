/*
 * Measures what idle listeners cost each server in memory and how long one write takes to reach
 * the watching ones. It starts the servers on one store, then client processes that talk back over
 * their output in two lines: "ready" when their streams are open, and "delivered" with a count and
 * a time. The order matters: memory is read before the clients start and again once they are
 * ready, and the write comes only after that, since the clients ignore an earlier marker.
 */
#include "bench/backend/ListenersAcrossServers.h"

#include "tests/backend/support/ChildProcess.h"
#include "tests/backend/support/LiveBackend.h"
#include "tests/backend/support/ResidentMemory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace backend::bench {
namespace {

using namespace backend::test;

// Client processes per server: each stays well under the 20,000 descriptors a process may have.
constexpr int kClientsPerServer = 2;
// Of every ten listeners, one listens to the path that the timed write changes.
constexpr int kSharedEvery = 10;

// Must stay the same clock and unit as in the listener client, whose printed times are compared
// with this one.
long long UnixMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

void ListenersAcrossServers(int listeners, int servers) {
    setenv("LUMIVALE_TEST_STORE", "postgresql", 1);
    // Every listener comes from this machine and one account, so those caps are off; the stream
    // cap is raised to what the descriptor limit leaves.
    nlohmann::json settings = {{"keepalive_seconds", 15}, {"max_connections_per_address", 0},
                               {"max_streams_per_account", 0}, {"max_connections", 19800}, {"max_streams", 19500}};
    LiveBackend first(settings, false);
    // Declared after the first backend, so these processes are torn down before it and the store
    // they share; the clients, declared later still, go before both, also when something below
    // throws.
    std::vector<std::unique_ptr<ServerProcess>> others;
    std::vector<std::string> baseUrls = {first.BaseUrl()};
    std::vector<pid_t> pids = {first.Process().Pid()};
    // Starts at 1 because the first backend is server 0. The baseUrls, pids and later rssBefore
    // entries share that numbering.
    for (int s = 1; s < servers; ++s) {
        ServerProcess::Options options;
        options.storeAddress = first.StoreAddress();
        options.seed = first.SeedFolder();
        options.config = first.SettingsFile();
        others.push_back(std::make_unique<ServerProcess>(options));
        baseUrls.push_back(others.back()->BaseUrl());
        pids.push_back(others.back()->Pid());
    }
    Account player = first.SignInAnonymously();
    std::string shared = "private/users/" + player.uid + "/shared";
    std::string watched = DbTarget(shared, player.idToken);
    // The {} has to come through DbTarget unchanged, since each client puts its stream numbers
    // there and refuses a pattern without it.
    std::string pattern = DbTarget("private/users/" + player.uid + "/own/{}", player.idToken);
    // The time in the marker makes it differ from run to run.
    const std::string marker = "across-" + std::to_string(UnixMilliseconds());

    std::vector<long> rssBefore;
    for (pid_t pid : pids) rssBefore.push_back(ResidentKilobytes(pid));
    int clientCount = servers * kClientsPerServer;
    std::vector<std::unique_ptr<ChildProcess>> clients;
    auto openStart = std::chrono::steady_clock::now();
    for (int c = 0, firstIndex = 0; c < clientCount; ++c) {
        // The remainder goes to the first clients, one each: 10005 listeners over 4 clients give
        // 2502, 2501, 2501 and 2501, with first indexes 0, 2502, 5003 and 7504.
        int count = listeners / clientCount + (c < listeners % clientCount ? 1 : 0);
        // Clients take the servers in turn: with 2 servers, clients 0 and 2 use the first, 1 and 3
        // the second. Only the text after the last colon is passed on, so a base URL must end in
        // its port.
        const std::string& url = baseUrls[static_cast<std::size_t>(c % servers)];
        clients.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{
            LUMIVALE_LISTENER_CLIENT, "--port", url.substr(url.rfind(':') + 1), "--count", std::to_string(count),
            "--first-index", std::to_string(firstIndex), "--watch-every", std::to_string(kSharedEvery), "--watched",
            watched, "--pattern", pattern, "--marker", marker}));
        firstIndex += count;
    }
    // The clients open their streams side by side, so reading them one after another still ends
    // with the slowest. The five minutes apply to each line, not to the whole loop.
    for (auto& client : clients) {
        auto line = client->ReadLine(std::chrono::minutes(5));
        if (!line || *line != "ready") throw std::runtime_error("a listener client did not get its streams open");
    }
    double openSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - openStart).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::printf("across servers   %d listeners on %d servers (one PostgreSQL) from %d client processes, open in %.1f s\n",
                listeners, servers, clientCount, openSeconds);
    // Growth is divided by a server's whole-number share of the listeners: 100000 KB more with
    // 20000 listeners on 2 servers is 10.0 KB each.
    for (int s = 0; s < servers; ++s) {
        long after = ResidentKilobytes(pids[static_cast<std::size_t>(s)]);
        std::printf("                 server %d: RSS %ld KB -> %ld KB, %.1f KB per listener\n", s + 1,
                    rssBefore[static_cast<std::size_t>(s)], after,
                    static_cast<double>(after - rssBefore[static_cast<std::size_t>(s)]) / (listeners / servers));
    }

    // Taken before the request goes out, so the figures include the write itself. The clients
    // stamp arrivals themselves, so reading their lines late does not lengthen them.
    long long written = UnixMilliseconds();
    if (first.Http().Put(DbTarget(shared, player.idToken), marker).status != 200) throw std::runtime_error("the write failed");
    std::vector<long long> slowest(static_cast<std::size_t>(servers), 0);
    int delivered = 0;
    for (int c = 0; c < clientCount; ++c) {
        auto line = clients[static_cast<std::size_t>(c)]->ReadLine(std::chrono::minutes(2));
        int seen = 0;
        long long at = 0;
        if (!line || std::sscanf(line->c_str(), "delivered %d %lld", &seen, &at) != 2) {
            throw std::runtime_error("a listener client did not see the write");
        }
        delivered += seen;
        // Keeps the worst of a server's clients: last arrivals 40 ms and 55 ms after the write
        // leave 55.
        auto& server = slowest[static_cast<std::size_t>(c % servers)];
        server = std::max(server, at - written);
    }
    std::printf("                 one write on server 1 reached all %d listeners of its path; last delivery after", delivered);
    for (int s = 0; s < servers; ++s) std::printf(" %lld ms (server %d)", slowest[static_cast<std::size_t>(s)], s + 1);
    std::printf("\n");
}

} // namespace backend::bench
