// Load generator for lumivale-server. Starts a server process on a temporary SQLite file and
// measures (a) a 4 KB player record written and echoed to a listener, with 1, 8 and 64 clients,
// (b) small reads on 64 keep-alive connections, alone and while 64 clients write, and (c) many
// idle stream listeners: memory per listener and the fan-out of one change.
#include "bench/backend/ListenersAcrossServers.h"
#include "bench/backend/RedisProcess.h"
#include "bench/backend/RespConnection.h"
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
#include <functional>
#include <iostream>
#include <thread>

using namespace backend::test;
using Clock = std::chrono::steady_clock;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Lifts the soft limit to the hard one, which needs no privilege. Every idle listener holds a
// socket open, 10,000 of them by default, and a process started afterwards inherits the limit.
void RaiseDescriptorLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// The blank line at the end completes the request; the event-stream Accept header asks for a
// stream instead of a single answer.
std::string StreamRequest(const TestHttp& http, const std::string& target) {
    return "GET " + target + " HTTP/1.1\r\nHost: " + http.Host() + "\r\nAccept: text/event-stream\r\n\r\n";
}

// A blocking stream reader that waits for a marker in the stream's bytes.
class BlockingStream {
public:
    // Returns only after the stream's first put event, so the listener is known to be registered
    // before its client starts writing.
    BlockingStream(net::io_context& io, const TestHttp& http, const std::string& target) : m_socket(io) {
        tcp::resolver resolver(io);
        net::connect(m_socket, resolver.resolve(http.Host(), http.Port()));
        m_socket.set_option(tcp::no_delay(true));
        net::write(m_socket, net::buffer(StreamRequest(http, target)));
        WaitFor("event: put");
    }
    // Drops everything up to and including the marker and keeps the rest, so an event that came in
    // the same read is still found by the next call. With "xAyB" buffered, waiting for "A" leaves
    // "yB", and waiting for "B" then returns without reading. A closed connection makes read_some
    // throw, which ends the wait.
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

// One keep-alive connection for requests, one at a time.
class Writer {
public:
    Writer(net::io_context& io, const TestHttp& http) : m_socket(io), m_host(http.Host()) {
        tcp::resolver resolver(io);
        net::connect(m_socket, resolver.resolve(http.Host(), http.Port()));
        // Turns off Nagle's algorithm, which could hold back small segments and add its delay to
        // the measured latency.
        m_socket.set_option(tcp::no_delay(true));
    }
    void Put(const std::string& target, const std::string& body) { Send("PUT", target, body); }
    void Get(const std::string& target) { Send("GET", target, ""); }

private:
    // Sends one request and blocks until its whole response is in. The connection stays open, so
    // the response has to be consumed exactly or its remaining bytes would be taken for the start
    // of the next one.
    void Send(const char* method, const std::string& target, const std::string& body) {
        std::string request = std::string(method) + " " + target + " HTTP/1.1\r\nHost: " + m_host +
                              "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                              "\r\n\r\n" + body;
        net::write(m_socket, net::buffer(request));
        // Read the head, then exactly Content-Length bytes of body.
        char chunk[16384];
        while (true) {
            std::size_t headEnd = m_text.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::size_t lengthAt = m_text.find("Content-Length: ");
                // 16 is the length of "Content-Length: "; stoul stops at the line end after the
                // digits.
                std::size_t length = std::stoul(m_text.substr(lengthAt + 16));
                // The 4 covers the blank line's "\r\n\r\n". With the head ending at 100 and a
                // length of 20, the response is complete at 124 bytes.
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

    tcp::socket m_socket;
    std::string m_host;
    std::string m_text;
};

// About 4 KB: the size of a grown player record.
std::string Record(int n) { return nlohmann::json{{"payload", std::string(4000, 'r')}, {"seq", n}}.dump(); }
// Matches the end of a dumped Record: nlohmann::json sorts object keys, so "seq" follows "payload"
// and the closing brace comes right after the number. That brace keeps record 1 from matching
// record 12.
std::string EchoMarker(int n) { return "\"seq\":" + std::to_string(n) + "}"; }

// What one client thread of a measurement does, on connections of its own made on its thread.
class Client {
public:
    virtual ~Client() = default;
    // Opens the listener that WriteEcho waits on.
    virtual void Listen() = 0;
    // Writes record n and returns once the listener has it.
    virtual void WriteEcho(int n) = 0;
    // Writes record n and returns on the server's reply, without waiting for a listener.
    virtual void Write(int n) = 0;
    // A small read.
    virtual void Read() = 0;
};
using ClientMaker = std::function<std::unique_ptr<Client>(net::io_context& io, int index)>;

// Signs in to an account of its own, so clients write separate records and each listener sees only
// its own client's writes.
class LumivaleClient : public Client {
public:
    LumivaleClient(net::io_context& io, LiveBackend& backend, int index)
        : m_io(io), m_backend(backend), m_account(backend.SignInAnonymously()),
          m_record(DbTarget("private/users/" + m_account.uid, m_account.idToken)),
          m_coins(DbTarget("private/users/" + m_account.uid + "/hasCoins", m_account.idToken)), m_writer(io, backend.Http()) {
        // Gives Read an existing value to fetch.
        m_writer.Put(m_coins, "120");
    }
    void Listen() override { m_listener = std::make_unique<BlockingStream>(m_io, m_backend.Http(), m_record); }
    // The echo may arrive before the reply to the PUT; it then waits in the listener's socket, so
    // the time measured covers whichever of the two comes last.
    void WriteEcho(int n) override {
        m_writer.Put(m_record, Record(n));
        m_listener->WaitFor(EchoMarker(n));
    }
    void Write(int n) override { m_writer.Put(m_record, Record(n)); }
    void Read() override { m_writer.Get(m_coins); }

private:
    net::io_context& m_io;
    LiveBackend& m_backend;
    // Has to be declared before the two targets, which are built from its uid and token, because
    // members are initialised in declaration order.
    Account m_account;
    std::string m_record, m_coins;
    Writer m_writer;
    std::unique_ptr<BlockingStream> m_listener;
};

// The same work on Redis: SET and PUBLISH in one round trip, a subscriber as the listener.
class RedisClient : public Client {
public:
    RedisClient(net::io_context& io, unsigned short port, int index)
        : m_io(io), m_port(port), m_key("user:" + std::to_string(index)), m_channel("channel:" + std::to_string(index)),
          m_commands(io, port) {
        // Gives Read a value to fetch, the same one LumivaleClient stores.
        m_commands.Pipeline({{"SET", m_key + ":coins", "120"}});
    }
    void Listen() override {
        m_subscriber = std::make_unique<RespConnection>(m_io, m_port);
        m_subscriber->Pipeline({{"SUBSCRIBE", m_channel}});
    }
    void WriteEcho(int n) override {
        std::string record = Record(n);
        // The message carries the whole record, so the subscriber receives about 4 KB per write,
        // as the stream listener does.
        m_commands.Pipeline({{"SET", m_key, record}, {"PUBLISH", m_channel, record}});
        m_subscriber->WaitFor(EchoMarker(n));
    }
    void Write(int n) override { m_commands.Pipeline({{"SET", m_key, Record(n)}}); }
    void Read() override { m_commands.Pipeline({{"GET", m_key + ":coins"}}); }

private:
    net::io_context& m_io;
    unsigned short m_port;
    std::string m_key, m_channel;
    RespConnection m_commands;
    std::unique_ptr<RespConnection> m_subscriber;
};

// Latencies in milliseconds, rate in writes per second over all clients.
struct EchoFigures {
    double p50 = 0, p99 = 0, rate = 0;
};

// Runs one thread per client and holds them all at a barrier until each is connected and
// listening, so that sign-in and connection set-up stay out of the figures.
EchoFigures MeasureEcho(const ClientMaker& make, int clients, int writesPerClient) {
    // Sized up front with one list per thread, so threads append without a lock and the outer
    // vector never moves.
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            // Each thread has its own io_context, so clients share no connection state.
            net::io_context io;
            auto client = make(io, c);
            client->Listen();
            ++ready;
            while (!go) std::this_thread::yield();
            for (int n = 0; n < writesPerClient; ++n) {
                auto start = Clock::now();
                client->WriteEcho(n);
                latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
        });
    }
    while (ready < clients) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Taken before the threads are released, so no write can precede it; the joins end the
    // interval when the slowest client is done.
    auto start = Clock::now();
    go = true;
    for (auto& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    // Takes the sorted sample at p times the count, clamped to the last. With 4,000 samples p50 is
    // index 2000 and p99 index 3960. There must be at least one sample.
    auto percentile = [&](double p) { return all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))]; };
    return {percentile(0.50), percentile(0.99), all.size() / seconds};
}

// Both are rates per second over the measured interval.
struct ReadFigures {
    double reads = 0, writes = 0;
};

// Small reads from `connections` threads for `seconds`, while `writers` other threads write.
ReadFigures MeasureReads(const ClientMaker& make, int connections, double seconds, int writers) {
    // Looked at between requests, so a thread finishes the one it has under way before it ends.
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0}, writes{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < connections + writers; ++c) {
        threads.emplace_back([&, c] {
            net::io_context io;
            // The offset keeps the Redis keys of this test apart from those the echo test wrote
            // with indices from 0.
            auto client = make(io, 1000 + c);
            ++ready;
            // The first `connections` threads read and the rest write: with 64 of each, threads 0
            // to 63 read and 64 to 127 write.
            bool reader = c < connections;
            for (int n = 0; !stop; ++n) {
                if (reader) {
                    client->Read();
                    ++reads;
                } else {
                    client->Write(n);
                    ++writes;
                }
            }
        });
    }
    while (ready < connections + writers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // every loop running
    // The counters keep running from the warm-up, so the figures come from differences to these
    // snapshots.
    long readsBefore = reads, writesBefore = writes;
    auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // Divides by the time that really passed, since a sleep may last longer than asked.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Computed before `stop` is set, so requests that finish during the shutdown are not counted.
    ReadFigures figures{(reads - readsBefore) / elapsed, (writes - writesBefore) / elapsed};
    stop = true;
    for (auto& thread : threads) thread.join();
    return figures;
}

// Above 1 means lumivale-server did more per second; 0 stands for no figure to compare with, which
// avoids a division by zero.
double Ratio(double ours, double theirs) { return theirs > 0 ? ours / theirs : 0; }

// Measures one server to its end before loading the other, so the two loads do not compete for the
// machine. A null `redis` prints only the first half of the line.
void CompareEcho(const ClientMaker& ours, const ClientMaker* redis, int clients, int writesPerClient) {
    auto us = MeasureEcho(ours, clients, writesPerClient);
    std::printf("write+echo 4 KB  clients %3d  lumivale p50 %7.2f ms  p99 %7.2f ms  %7.0f writes/s", clients, us.p50,
                us.p99, us.rate);
    if (redis) {
        auto them = MeasureEcho(*redis, clients, writesPerClient);
        std::printf("  | redis p50 %6.2f ms  p99 %6.2f ms  %7.0f writes/s  | ratio %.2f", them.p50, them.p99, them.rate,
                    Ratio(us.rate, them.rate));
    }
    std::printf("\n");
}

// The ratio compares reads alone; the write rates are printed beside it because a server that
// writes less leaves more room for reads.
void CompareReads(const ClientMaker& ours, const ClientMaker* redis, int connections, double seconds, int writers) {
    auto us = MeasureReads(ours, connections, seconds, writers);
    std::printf("small reads      conns %3d  writers %2d  lumivale %8.0f reads/s (%6.0f writes/s)", connections, writers,
                us.reads, us.writes);
    if (redis) {
        auto them = MeasureReads(*redis, connections, seconds, writers);
        std::printf("  | redis %8.0f reads/s (%6.0f writes/s)  | ratio %.2f", them.reads, them.writes,
                    Ratio(us.reads, them.reads));
    }
    std::printf("\n");
}

// Idle listeners on one io_context; counts how many have seen a marker.
class IdleListeners {
public:
    // Keeps a reference, so the TestHttp has to outlive this object.
    IdleListeners(const TestHttp& http) : m_http(http) {}

    // Connects and sends blocking, one stream after another, but reads asynchronously, so one
    // thread can serve thousands of streams.
    void Open(const std::vector<std::string>& targets) {
        tcp::resolver resolver(m_io);
        auto endpoints = resolver.resolve(m_http.Host(), m_http.Port());
        m_streams.reserve(targets.size());
        for (const auto& target : targets) {
            auto stream = std::make_unique<Stream>(m_io);
            net::connect(stream->socket, endpoints);
            net::write(stream->socket, net::buffer(StreamRequest(m_http, target)));
            m_streams.push_back(std::move(stream));
            // The handler keeps a reference to the stream. Each stream is allocated on its own, so
            // that reference holds however the vector changes.
            Read(*m_streams.back());
            // Handles what has arrived so far without blocking, so the early streams do not leave
            // their data unread until the last one is open.
            if (m_streams.size() % 500 == 0) m_io.poll();
        }
        // Wait until every stream has its first value.
        while (m_firstPuts < m_streams.size()) m_io.run_one();
    }

    // Runs until `count` streams (of the first `count`) have seen `marker`; the time it took.
    double WaitForMarker(const std::string& marker, std::size_t count, Clock::time_point since) {
        // Handlers run only inside this object's own calls, on the caller's thread. Events that
        // arrive between the write and this call therefore wait in the sockets, and the marker is
        // set before any of them is looked at.
        m_marker = marker;
        m_seen = 0;
        // Only these streams are expected to see the marker, so the caller must have put the
        // listeners of the changed path first.
        for (std::size_t i = 0; i < count; ++i) m_streams[i]->sawMarker = false;
        while (m_seen < count) m_io.run_one();
        // Measured from the caller's start, taken before the write, so the time includes the write
        // itself.
        return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    }
    void Poll() { m_io.poll(); }

private:
    struct Stream {
        explicit Stream(net::io_context& io) : socket(io) {}
        tcp::socket socket;
        std::array<char, 4096> buffer;
        // The end of the text seen so far, searched again together with the next read.
        std::string tail;
        bool gotFirst = false;
        bool sawMarker = false;
    };

    // Keeps one read outstanding per stream: the handler looks for the markers and then starts the
    // next read.
    void Read(Stream& stream) {
        stream.socket.async_read_some(net::buffer(stream.buffer), [this, &stream](boost::system::error_code error, std::size_t got) {
            // A closed or failed stream is not read again and adds nothing more to the counts.
            if (error) return;
            // Joins the kept tail to the new bytes, so a marker split between two reads is still
            // found. The flags keep one that stays in the tail from being counted twice.
            std::string text = stream.tail + std::string(stream.buffer.data(), got);
            if (!stream.gotFirst && text.find("event: put") != std::string::npos) {
                stream.gotFirst = true;
                ++m_firstPuts;
            }
            if (!m_marker.empty() && !stream.sawMarker && text.find(m_marker) != std::string::npos) {
                stream.sawMarker = true;
                ++m_seen;
            }
            // 64 bytes are more than either marker in use has, "event: put" being 10 long. A text
            // of 100 bytes keeps its last 64, one of 40 is kept whole.
            stream.tail = text.substr(text.size() > 64 ? text.size() - 64 : 0);
            Read(stream);
        });
    }

    const TestHttp& m_http;
    net::io_context m_io;
    // Declared after m_io, so the sockets are destroyed before the io_context they belong to.
    std::vector<std::unique_ptr<Stream>> m_streams;
    std::size_t m_firstPuts = 0;
    std::size_t m_seen = 0;
    std::string m_marker;
};

// Opens every stream under one account: the first `fanout` listen to one shared path, the others
// each to a path of their own. `fanout` must not exceed `listeners`, since the wait below indexes
// that many streams.
void IdleStreams(LiveBackend& backend, int listeners, int fanout) {
    Account player = backend.SignInAnonymously();
    std::string shared = "private/users/" + player.uid + "/shared";
    std::vector<std::string> targets;
    for (int i = 0; i < listeners; ++i) {
        std::string path = i < fanout ? shared : "private/users/" + player.uid + "/own/" + std::to_string(i);
        targets.push_back(DbTarget(path, player.idToken));
    }
    pid_t pid = backend.Process().Pid();
    // Read after the sign-in and before the first stream, so the growth spans the opening of the
    // listeners.
    long before = ResidentKilobytes(pid);
    IdleListeners streams(backend.Http());
    auto openStart = Clock::now();
    streams.Open(targets);
    double openSeconds = std::chrono::duration<double>(Clock::now() - openStart).count();
    // Gives the server time to settle; the poll after it takes in whatever arrived meanwhile,
    // before memory is read again.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    streams.Poll();
    long after = ResidentKilobytes(pid);
    // The growth is spread evenly: from 20,000 KB to 120,000 KB with 10,000 listeners would print
    // 10.0 KB each.
    std::printf("idle streams     %d open in %.1f s; server RSS %ld KB -> %ld KB: %.1f KB per listener\n", listeners,
                openSeconds, before, after, static_cast<double>(after - before) / listeners);

    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        // The value as it appears in the event, with its JSON quotes. It differs in each round, so
        // text kept from an earlier round cannot match.
        std::string marker = "\"round-" + std::to_string(round) + "\"";
        auto start = Clock::now();
        auto reply = backend.Http().Put(DbTarget(shared, player.idToken), "round-" + std::to_string(round));
        // Without this check a refused write would leave the wait below without an event to end
        // it.
        if (reply.status != 200) throw std::runtime_error("fan-out write failed");
        times.push_back(streams.WaitForMarker(marker, fanout, start));
    }
    std::sort(times.begin(), times.end());
    // With five sorted rounds, index 5 / 2 = 2 is the middle one.
    std::printf("fan-out          one change to %d listeners of one path: median %.1f ms (min %.1f, max %.1f) from write to last delivery\n",
                fanout, times[times.size() / 2], times.front(), times.back());
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"backend_load: load figures for lumivale-server beside a redis-server with a sync per write "
                 "(write+echo latency, small reads alone and during writes, idle streams, fan-out)"};
    int writes = 500, listeners = 10000, fanout = 1000, readConnections = 64, readWriters = 64;
    double readSeconds = 3;
    bool withRedis = true;
    std::vector<int> clientCounts = {1, 8, 64};
    app.add_option("--writes", writes, "writes per client in the echo test (at 8 clients; fewer each above)");
    app.add_option("--clients", clientCounts, "client counts for the echo test");
    app.add_option("--read-connections", readConnections, "connections of the small-read test");
    app.add_option("--read-writers", readWriters, "writing clients during the second small-read test");
    app.add_option("--read-seconds", readSeconds, "how long each small-read test runs");
    app.add_option("--listeners", listeners, "idle stream listeners");
    app.add_option("--fanout", fanout, "listeners of the one path that changes");
    app.add_flag("!--no-redis", withRedis, "measure lumivale-server only");
    int acrossListeners = 50000;
    app.add_option("--across-listeners", acrossListeners, "listeners across three servers on one PostgreSQL (0: none)");
    CLI11_PARSE(app, argc, argv);
    // Comes before the backend is started and any stream is opened, since both need the higher
    // limit.
    RaiseDescriptorLimit();
    try {
        // The production keep-alive interval, so idle streams are idle; every listener comes from
        // this one address and account, so their caps are off.
        LiveBackend backend(nlohmann::json{{"keepalive_seconds", 15}, {"max_connections_per_address", 0},
                                           {"max_streams_per_account", 0}},
                            false);
        // Holds the backend by reference; the backend is declared first in this block and so
        // outlives each client made here.
        ClientMaker ours = [&](net::io_context& io, int index) { return std::make_unique<LumivaleClient>(io, backend, index); };
        std::unique_ptr<RedisProcess> redisServer;
        ClientMaker redis;
        // The process object stays outside this branch because the Redis server is needed until
        // the last comparison.
        if (withRedis) {
            redisServer = std::make_unique<RedisProcess>();
            unsigned short port = redisServer->Port();
            redis = [port](net::io_context& io, int index) { return std::make_unique<RedisClient>(io, port, index); };
        }
        // A null pointer tells the comparisons to leave Redis out.
        const ClientMaker* theirs = withRedis ? &redis : nullptr;
        // Keeps the total near `writes` * 8 from 8 clients up: with 500, one or 8 clients make 500
        // writes each and 64 make 62. The outer max leaves each client at least one write.
        for (int clients : clientCounts) CompareEcho(ours, theirs, clients, std::max(1, writes * 8 / std::max(clients, 8)));
        // The same reads run twice, first alone and then beside writers, so the two lines show
        // what the writes cost the readers.
        CompareReads(ours, theirs, readConnections, readSeconds, 0);
        CompareReads(ours, theirs, readConnections, readSeconds, readWriters);
        // Clamped because only as many streams as were opened can receive the change.
        IdleStreams(backend, listeners, std::min(fanout, listeners));
        if (acrossListeners > 0) backend::bench::ListenersAcrossServers(acrossListeners, 3);
    } catch (const std::exception& error) {
        std::cerr << "backend_load: " << error.what() << "\n";
        return 1;
    }
}
