// Load generator for lumivale-server. Starts a server process on a temporary SQLite file and
// measures (a) a 4 KB player record written and echoed to a listener, with 1, 8 and 64 clients,
// and (b) many idle stream listeners: memory per listener and the fan-out of one change.
#include "tests/backend/support/LiveBackend.h"
#include "tests/backend/support/ResidentMemory.h"

#include <utility>

#include <boost/asio.hpp>
#include <CLI/CLI.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

using namespace backend::test;
using Clock = std::chrono::steady_clock;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

void RaiseDescriptorLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

std::string StreamRequest(const TestHttp& http, const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + http.Host() + "\r\nAccept: text/event-stream\r\n\r\n";
}

// A blocking stream reader that waits for a marker in the stream's bytes.
class BlockingStream {
public:
    BlockingStream(net::io_context& io, const TestHttp& http, const std::string& target) : m_socket(io) {
        tcp::resolver resolver(io);
        net::connect(m_socket, resolver.resolve(http.Host(), http.Port()));
        m_socket.set_option(tcp::no_delay(true));
        net::write(m_socket, net::buffer(StreamRequest(http, target)));
        WaitFor("event: put");
    }
    void WaitFor(const std::string& marker) {
        char chunk[16384];
        while (m_text.find(marker) == std::string::npos) {
            std::size_t got = m_socket.read_some(net::buffer(chunk));
            m_text.append(chunk, got);
        }
        m_text.erase(0, m_text.find(marker) + marker.size());
    }

private:
    tcp::socket m_socket;
    std::string m_text;
};

// One keep-alive connection for PUTs.
class Writer {
public:
    Writer(net::io_context& io, const TestHttp& http) : m_socket(io), m_host(http.Host()) {
        tcp::resolver resolver(io);
        net::connect(m_socket, resolver.resolve(http.Host(), http.Port()));
        m_socket.set_option(tcp::no_delay(true));
    }
    void Put(const std::string& target, const std::string& body) {
        std::string request = "PUT " + target + " HTTP/1.1\r\nHost: " + m_host +
                              "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\n\r\n" + body;
        net::write(m_socket, net::buffer(request));
        // Read the head, then exactly Content-Length bytes of body.
        char chunk[16384];
        while (true) {
            std::size_t headEnd = m_text.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::size_t lengthAt = m_text.find("Content-Length: ");
                std::size_t length = std::stoul(m_text.substr(lengthAt + 16));
                if (m_text.size() >= headEnd + 4 + length) {
                    if (m_text.rfind("HTTP/1.1 200", 0) != 0) throw std::runtime_error("write failed: " + m_text.substr(0, 200));
                    m_text.erase(0, headEnd + 4 + length);
                    return;
                }
            }
            std::size_t got = m_socket.read_some(net::buffer(chunk));
            m_text.append(chunk, got);
        }
    }

private:
    tcp::socket m_socket;
    std::string m_host;
    std::string m_text;
};

void WriteEcho(LiveBackend& backend, int clients, int writesPerClient) {
    std::vector<std::vector<double>> latencies(clients);
    std::vector<Account> accounts;
    for (int i = 0; i < clients; ++i) accounts.push_back(backend.SignInAnonymously());
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            net::io_context io;
            std::string record = "private/users/" + accounts[c].uid;
            BlockingStream listener(io, backend.Http(), DbTarget(record, accounts[c].idToken));
            Writer writer(io, backend.Http());
            ++ready;
            while (!go) std::this_thread::yield();
            for (int n = 0; n < writesPerClient; ++n) {
                // About 4 KB: the size of a grown player record.
                nlohmann::json value = {{"payload", std::string(4000, 'r')}, {"seq", n}};
                auto start = Clock::now();
                writer.Put(DbTarget(record, accounts[c].idToken), value.dump());
                listener.WaitFor("\"seq\":" + std::to_string(n) + "}");
                latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    }
    while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto start = Clock::now();
    go = true;
    for (auto& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) { return all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))]; };
    std::printf("write+echo 4 KB  clients %3d  writes %6zu  p50 %7.2f ms  p99 %7.2f ms  %8.0f writes/s\n", clients,
                all.size(), percentile(0.50), percentile(0.99), all.size() / seconds);
}

// Idle listeners on one io_context; counts how many have seen a marker.
class IdleListeners {
public:
    IdleListeners(const TestHttp& http) : m_http(http) {}

    void Open(const std::vector<std::string>& targets) {
        tcp::resolver resolver(m_io);
        auto endpoints = resolver.resolve(m_http.Host(), m_http.Port());
        m_streams.reserve(targets.size());
        for (const auto& target : targets) {
            auto stream = std::make_unique<Stream>(m_io);
            net::connect(stream->socket, endpoints);
            net::write(stream->socket, net::buffer(StreamRequest(m_http, target)));
            m_streams.push_back(std::move(stream));
            Read(*m_streams.back());
            if (m_streams.size() % 500 == 0) m_io.poll();
        }
        // Wait until every stream has its first value.
        while (m_firstPuts < m_streams.size()) m_io.run_one();
    }

    // Runs until `count` streams (of the first `count`) have seen `marker`; the time it took.
    double WaitForMarker(const std::string& marker, std::size_t count, Clock::time_point since) {
        m_marker = marker;
        m_seen = 0;
        for (std::size_t i = 0; i < count; ++i) m_streams[i]->sawMarker = false;
        while (m_seen < count) m_io.run_one();
        return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    }
    void Poll() { m_io.poll(); }

private:
    struct Stream {
        explicit Stream(net::io_context& io) : socket(io) {}
        tcp::socket socket;
        std::array<char, 4096> buffer;
        std::string tail;
        bool gotFirst = false;
        bool sawMarker = false;
    };

    void Read(Stream& stream) {
        stream.socket.async_read_some(net::buffer(stream.buffer), [this, &stream](boost::system::error_code error, std::size_t got) {
            if (error) return;
            std::string text = stream.tail + std::string(stream.buffer.data(), got);
            if (!stream.gotFirst && text.find("event: put") != std::string::npos) {
                stream.gotFirst = true;
                ++m_firstPuts;
            }
            if (!m_marker.empty() && !stream.sawMarker && text.find(m_marker) != std::string::npos) {
                stream.sawMarker = true;
                ++m_seen;
            }
            stream.tail = text.substr(text.size() > 64 ? text.size() - 64 : 0);
            Read(stream);
        });
    }

    const TestHttp& m_http;
    net::io_context m_io;
    std::vector<std::unique_ptr<Stream>> m_streams;
    std::size_t m_firstPuts = 0;
    std::size_t m_seen = 0;
    std::string m_marker;
};

void IdleStreams(LiveBackend& backend, int listeners, int fanout) {
    Account player = backend.SignInAnonymously();
    std::string shared = "private/users/" + player.uid + "/shared";
    std::vector<std::string> targets;
    for (int i = 0; i < listeners; ++i) {
        std::string path = i < fanout ? shared : "private/users/" + player.uid + "/own/" + std::to_string(i);
        targets.push_back(DbTarget(path, player.idToken));
    }
    pid_t pid = backend.Process().Pid();
    long before = ResidentKilobytes(pid);
    IdleListeners streams(backend.Http());
    auto openStart = Clock::now();
    streams.Open(targets);
    double openSeconds = std::chrono::duration<double>(Clock::now() - openStart).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    streams.Poll();
    long after = ResidentKilobytes(pid);
    std::printf("idle streams     %d open in %.1f s; server RSS %ld KB -> %ld KB: %.1f KB per listener\n", listeners,
                openSeconds, before, after, static_cast<double>(after - before) / listeners);

    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        std::string marker = "\"round-" + std::to_string(round) + "\"";
        auto start = Clock::now();
        auto reply = backend.Http().Put(DbTarget(shared, player.idToken), "round-" + std::to_string(round));
        if (reply.status != 200) throw std::runtime_error("fan-out write failed");
        times.push_back(streams.WaitForMarker(marker, fanout, start));
    }
    std::sort(times.begin(), times.end());
    std::printf("fan-out          one change to %d listeners of one path: median %.1f ms (min %.1f, max %.1f) from write to last delivery\n",
                fanout, times[times.size() / 2], times.front(), times.back());
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"backend_load: load figures for lumivale-server (write+echo latency, idle streams)"};
    int writes = 500, listeners = 10000, fanout = 1000;
    std::vector<int> clientCounts = {1, 8, 64};
    app.add_option("--writes", writes, "writes per client in the echo test");
    app.add_option("--clients", clientCounts, "client counts for the echo test");
    app.add_option("--listeners", listeners, "idle stream listeners");
    app.add_option("--fanout", fanout, "listeners of the one path that changes");
    CLI11_PARSE(app, argc, argv);
    RaiseDescriptorLimit();
    try {
        // The production keep-alive interval, so idle streams are idle; every listener comes from
        // this one address and account, so their caps are off.
        LiveBackend backend(nlohmann::json{{"keepalive_seconds", 15}, {"max_connections_per_address", 0},
                                           {"max_streams_per_account", 0}},
                            false);
        for (int clients : clientCounts) WriteEcho(backend, clients, std::max(1, writes * 8 / std::max(clients, 8)));
        IdleStreams(backend, listeners, std::min(fanout, listeners));
    } catch (const std::exception& error) {
        std::cerr << "backend_load: " << error.what() << "\n";
        return 1;
    }
}
