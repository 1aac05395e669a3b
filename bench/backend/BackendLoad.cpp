// Load generator for lumivale-server. Starts a server process on a temporary SQLite file and a
// redis-server with a sync per write, and measures on both (a) a 4 KB player record written and
// echoed to a listener, with 1, 8 and 64 clients, (b) small reads on 64 keep-alive connections,
// alone and while 64 clients write, and (c) idle listeners up to the server's descriptor limit:
// memory per listener, a write still delivered, the fan-out of one change to 1,000 of them.
// Then (d) listeners across three servers on one PostgreSQL; it ends with (a) to (c) side by side
// in a table.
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
#include <optional>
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

// One keep-alive connection for requests, one at a time.
class Writer {
public:
    Writer(net::io_context& io, const TestHttp& http) : m_socket(io), m_host(http.Host()) {
        tcp::resolver resolver(io);
        net::connect(m_socket, resolver.resolve(http.Host(), http.Port()));
        m_socket.set_option(tcp::no_delay(true));
    }
    void Put(const std::string& target, const std::string& body) { Send("PUT", target, body); }
    void Get(const std::string& target) { Send("GET", target, ""); }

private:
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

    tcp::socket m_socket;
    std::string m_host;
    std::string m_text;
};

// About 4 KB: the size of a grown player record.
std::string Record(int n) { return nlohmann::json{{"payload", std::string(4000, 'r')}, {"seq", n}}.dump(); }
std::string EchoMarker(int n) { return "\"seq\":" + std::to_string(n) + "}"; }

// What one client thread of a measurement does, on connections of its own made on its thread.
class Client {
public:
    virtual ~Client() = default;
    // Opens the listener that WriteEcho waits on.
    virtual void Listen() = 0;
    // Writes record n and returns once the listener has it.
    virtual void WriteEcho(int n) = 0;
    virtual void Write(int n) = 0;
    // A small read.
    virtual void Read() = 0;
};
using ClientMaker = std::function<std::unique_ptr<Client>(net::io_context& io, int index)>;

class LumivaleClient : public Client {
public:
    LumivaleClient(net::io_context& io, LiveBackend& backend, int index)
        : m_io(io), m_backend(backend), m_account(backend.SignInAnonymously()),
          m_record(DbTarget("private/users/" + m_account.uid, m_account.idToken)),
          m_coins(DbTarget("private/users/" + m_account.uid + "/hasCoins", m_account.idToken)), m_writer(io, backend.Http()) {
        m_writer.Put(m_coins, "120");
    }
    void Listen() override { m_listener = std::make_unique<BlockingStream>(m_io, m_backend.Http(), m_record); }
    void WriteEcho(int n) override {
        m_writer.Put(m_record, Record(n));
        m_listener->WaitFor(EchoMarker(n));
    }
    void Write(int n) override { m_writer.Put(m_record, Record(n)); }
    void Read() override { m_writer.Get(m_coins); }

private:
    net::io_context& m_io;
    LiveBackend& m_backend;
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
        m_commands.Pipeline({{"SET", m_key + ":coins", "120"}});
    }
    void Listen() override {
        m_subscriber = std::make_unique<RespConnection>(m_io, m_port);
        m_subscriber->Pipeline({{"SUBSCRIBE", m_channel}});
    }
    void WriteEcho(int n) override {
        std::string record = Record(n);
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

struct EchoFigures {
    double p50 = 0, p99 = 0, rate = 0;
};

EchoFigures MeasureEcho(const ClientMaker& make, int clients, int writesPerClient) {
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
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
    auto start = Clock::now();
    go = true;
    for (auto& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& list : latencies) all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    auto percentile = [&](double p) { return all[std::min(all.size() - 1, static_cast<std::size_t>(p * all.size()))]; };
    return {percentile(0.50), percentile(0.99), all.size() / seconds};
}

struct ReadFigures {
    double reads = 0, writes = 0;
};

// Small reads from `connections` threads for `seconds`, while `writers` other threads write.
ReadFigures MeasureReads(const ClientMaker& make, int connections, double seconds, int writers) {
    std::atomic<bool> stop{false};
    std::atomic<long> reads{0}, writes{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < connections + writers; ++c) {
        threads.emplace_back([&, c] {
            net::io_context io;
            auto client = make(io, 1000 + c);
            ++ready;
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
    long readsBefore = reads, writesBefore = writes;
    auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    ReadFigures figures{(reads - readsBefore) / elapsed, (writes - writesBefore) / elapsed};
    stop = true;
    for (auto& thread : threads) thread.join();
    return figures;
}

double Ratio(double ours, double theirs) { return theirs > 0 ? ours / theirs : 0; }

// Idle listeners on one io_context, each one connection that sends its request and then only
// reads; counts how many are ready and how many have seen a marker.
class IdleListeners {
public:
    IdleListeners(const std::string& host, const std::string& port, std::string readyMarker)
        : m_endpoints(tcp::resolver(m_io).resolve(host, port)), m_readyMarker(std::move(readyMarker)) {}

    // Opens one listener per request; those the server refuses (it answers without the ready
    // marker and closes) are let go. Answers how many are open and ready.
    std::size_t Open(const std::vector<std::string>& requests) {
        m_streams.reserve(requests.size());
        for (const auto& request : requests) {
            auto stream = std::make_unique<Stream>(m_io);
            boost::system::error_code error;
            net::connect(stream->socket, m_endpoints, error);
            if (error) break;  // out of descriptors here
            net::write(stream->socket, net::buffer(request));
            m_streams.push_back(std::move(stream));
            Read(*m_streams.back());
            if (m_streams.size() % 500 == 0) m_io.poll();
        }
        while (m_ready + m_ended < m_streams.size()) m_io.run_one();
        return m_ready;
    }

    // Runs until the ready streams among requests [first, first + count) have seen `marker`; the
    // time since `since`. (A stream the server dropped while the others opened hears nothing.)
    double WaitForMarker(const std::string& marker, std::size_t first, std::size_t count, Clock::time_point since) {
        m_marker = marker;
        m_seen = 0;
        for (auto& stream : m_streams) stream->sawMarker = false;
        m_watchFrom = first;
        m_watchTo = std::min(first + count, m_streams.size());
        std::size_t ready = 0;
        for (std::size_t i = m_watchFrom; i < m_watchTo; ++i) ready += m_streams[i]->ready && m_streams[i]->socket.is_open();
        while (m_seen < ready) m_io.run_one();
        return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
    }
    // The request index of the last stream that is open and ready.
    std::size_t LastReady() const {
        for (std::size_t i = m_streams.size(); i-- > 0;) {
            if (m_streams[i]->ready && m_streams[i]->socket.is_open()) return i;
        }
        throw std::runtime_error("no listener is open");
    }
    void Poll() { m_io.poll(); }

private:
    struct Stream {
        explicit Stream(net::io_context& io) : socket(io) {}
        tcp::socket socket;
        std::array<char, 4096> buffer;
        std::string tail;
        std::size_t index = 0;
        bool ready = false;
        bool sawMarker = false;
    };

    void Read(Stream& stream) {
        stream.index = m_streams.size() - 1;
        ReadMore(stream);
    }
    void ReadMore(Stream& stream) {
        stream.socket.async_read_some(net::buffer(stream.buffer), [this, &stream](boost::system::error_code error, std::size_t got) {
            if (error) {
                if (!stream.ready) ++m_ended;
                stream.socket.close();
                return;
            }
            stream.tail.append(stream.buffer.data(), got);
            if (!stream.ready && stream.tail.find(m_readyMarker) != std::string::npos) {
                stream.ready = true;
                ++m_ready;
            }
            bool watched = stream.index >= m_watchFrom && stream.index < m_watchTo;
            if (watched && !m_marker.empty() && !stream.sawMarker && stream.tail.find(m_marker) != std::string::npos) {
                stream.sawMarker = true;
                ++m_seen;
            }
            if (stream.tail.size() > 64) stream.tail.erase(0, stream.tail.size() - 64);
            ReadMore(stream);
        });
    }

    net::io_context m_io;
    tcp::resolver::results_type m_endpoints;
    std::string m_readyMarker;
    std::vector<std::unique_ptr<Stream>> m_streams;
    std::size_t m_ready = 0, m_ended = 0, m_seen = 0;
    std::size_t m_watchFrom = 0, m_watchTo = 0;
    std::string m_marker;
};

std::string Resp(const std::vector<std::string>& words) {
    std::string text = "*" + std::to_string(words.size()) + "\r\n";
    for (const auto& word : words) text += "$" + std::to_string(word.size()) + "\r\n" + word + "\r\n";
    return text;
}

struct ListenerFigures {
    std::size_t open = 0;
    double kilobytesEach = 0;
    double lastDeliveryMs = 0;  // a write to the last listener opened
    double fanoutMs = 0;        // median, to the first `fanout` listeners, which share one path
};

// What a side needs for the listener figures.
struct ListenerSide {
    std::string host, port, readyMarker;
    pid_t serverPid = 0;
    std::function<std::string(int index)> request;                 // listener `index`'s request; the first `fanout` share one path
    std::function<void(int index, const std::string& value)> write;  // a write that listener `index` hears
};

ListenerFigures MeasureListeners(const ListenerSide& side, int listeners, int fanout) {
    std::vector<std::string> requests;
    for (int i = 0; i < listeners; ++i) requests.push_back(side.request(i));
    long before = ResidentKilobytes(side.serverPid);
    IdleListeners streams(side.host, side.port, side.readyMarker);
    ListenerFigures figures;
    figures.open = streams.Open(requests);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    streams.Poll();
    figures.kilobytesEach = static_cast<double>(ResidentKilobytes(side.serverPid) - before) / std::max<std::size_t>(1, figures.open);

    std::vector<double> times;
    std::size_t fans = std::min<std::size_t>(fanout, figures.open);
    for (int round = 0; round < 5; ++round) {
        std::string value = "round-" + std::to_string(round);
        auto roundStart = Clock::now();
        side.write(0, value);
        times.push_back(streams.WaitForMarker(value, 0, fans, roundStart));
    }
    std::sort(times.begin(), times.end());
    figures.fanoutMs = times[times.size() / 2];

    std::size_t last = streams.LastReady();
    auto start = Clock::now();
    side.write(static_cast<int>(last), "last-listener");
    figures.lastDeliveryMs = streams.WaitForMarker("last-listener", last, 1, start);
    return figures;
}

ListenerSide OurListeners(LiveBackend& backend, const Account& player) {
    ListenerSide side;
    side.host = backend.Http().Host();
    side.port = backend.Http().Port();
    side.readyMarker = "event: put";
    side.serverPid = backend.Process().Pid();
    side.request = [&backend, player](int index) {
        std::string path = index < 1000 ? "shared" : "own/" + std::to_string(index);
        return StreamRequest(backend.Http(), DbTarget("private/users/" + player.uid + "/" + path, player.idToken));
    };
    side.write = [&backend, player](int index, const std::string& value) {
        std::string path = index < 1000 ? "shared" : "own/" + std::to_string(index);
        auto reply = backend.Http().Put(DbTarget("private/users/" + player.uid + "/" + path, player.idToken), nlohmann::json(value).dump());
        if (reply.status != 200) throw std::runtime_error("a write to a listened path failed: " + reply.body);
    };
    return side;
}

ListenerSide RedisListeners(unsigned short port, pid_t pid) {
    ListenerSide side;
    side.host = "127.0.0.1";
    side.port = std::to_string(port);
    side.readyMarker = "subscribe";
    side.serverPid = pid;
    auto channel = [](int index) { return index < 1000 ? std::string("shared") : "own:" + std::to_string(index); };
    side.request = [channel](int index) { return Resp({"SUBSCRIBE", channel(index)}); };
    struct Publisher {
        net::io_context io;
        std::unique_ptr<RespConnection> connection;  // after io: it goes first
    };
    auto publisher = std::make_shared<Publisher>();
    side.write = [channel, port, publisher](int index, const std::string& value) {
        if (!publisher->connection) publisher->connection = std::make_unique<RespConnection>(publisher->io, port);
        publisher->connection->Pipeline({{"SET", channel(index) + ":value", value}, {"PUBLISH", channel(index), value}});
    };
    return side;
}

// A table for the note: our figure, Redis's, and their ratio.
class Report {
public:
    void Row(const std::string& what, double ours, std::optional<double> theirs, const char* format, bool higherIsBetter) {
        m_rows.push_back({what, ours, theirs, format, higherIsBetter});
    }
    void Print() const {
        std::printf("\n| measure | lumivale | redis | ratio |\n|---|---:|---:|---:|\n");
        for (const auto& row : m_rows) {
            std::printf("| %s | ", row.what.c_str());
            std::printf(row.format, row.ours);
            std::printf(" | ");
            if (row.theirs) std::printf(row.format, *row.theirs);
            std::printf(" | ");
            // A ratio above 1 means lumivale does better.
            if (row.theirs && *row.theirs > 0 && row.ours > 0) {
                std::printf("%.2f", row.higherIsBetter ? row.ours / *row.theirs : *row.theirs / row.ours);
            }
            std::printf(" |\n");
        }
        std::printf("\nratio: lumivale's figure against redis's, above 1 where lumivale does better\n");
    }

private:
    struct Line {
        std::string what;
        double ours;
        std::optional<double> theirs;
        const char* format;
        bool higherIsBetter;
    };
    std::vector<Line> m_rows;
};

void CompareEcho(Report& report, const ClientMaker& ours, const ClientMaker* redis, int clients, int writesPerClient) {
    auto us = MeasureEcho(ours, clients, writesPerClient);
    std::printf("write+echo 4 KB  clients %3d  lumivale p50 %7.2f ms  p99 %7.2f ms  %7.0f writes/s", clients, us.p50,
                us.p99, us.rate);
    std::optional<EchoFigures> them;
    if (redis) {
        them = MeasureEcho(*redis, clients, writesPerClient);
        std::printf("  | redis p50 %6.2f ms  p99 %6.2f ms  %7.0f writes/s  | ratio %.2f", them->p50, them->p99, them->rate,
                    Ratio(us.rate, them->rate));
    }
    std::printf("\n");
    std::fflush(stdout);
    std::string name = "write+echo, " + std::to_string(clients) + (clients == 1 ? " client" : " clients");
    auto theirs = [&](double EchoFigures::*field) { return them ? std::optional<double>((*them).*field) : std::nullopt; };
    report.Row(name + ": writes/s", us.rate, theirs(&EchoFigures::rate), "%.0f", true);
    report.Row(name + ": p50 ms", us.p50, theirs(&EchoFigures::p50), "%.2f", false);
    report.Row(name + ": p99 ms", us.p99, theirs(&EchoFigures::p99), "%.2f", false);
}

void CompareReads(Report& report, const ClientMaker& ours, const ClientMaker* redis, int connections, double seconds,
                  int writers) {
    auto us = MeasureReads(ours, connections, seconds, writers);
    std::printf("small reads      conns %3d  writers %2d  lumivale %8.0f reads/s (%6.0f writes/s)", connections, writers,
                us.reads, us.writes);
    std::optional<ReadFigures> them;
    if (redis) {
        them = MeasureReads(*redis, connections, seconds, writers);
        std::printf("  | redis %8.0f reads/s (%6.0f writes/s)  | ratio %.2f", them->reads, them->writes,
                    Ratio(us.reads, them->reads));
    }
    std::printf("\n");
    std::fflush(stdout);
    std::string name = "small reads, " + std::to_string(connections) + " connections";
    if (writers == 0) {
        report.Row(name + " alone: reads/s", us.reads, them ? std::optional(them->reads) : std::nullopt, "%.0f", true);
        return;
    }
    name += ", " + std::to_string(writers) + " writers";
    report.Row(name + ": reads/s", us.reads, them ? std::optional(them->reads) : std::nullopt, "%.0f", true);
    report.Row(name + ": writes/s", us.writes, them ? std::optional(them->writes) : std::nullopt, "%.0f", true);
}

void CompareListeners(Report& report, LiveBackend& backend, RedisProcess* redisServer, int listeners, int fanout) {
    Account player = backend.SignInAnonymously();
    auto us = MeasureListeners(OurListeners(backend, player), listeners, fanout);
    // The server keeps room for sign-ins and writes while its streams are all taken.
    auto signIn = Clock::now();
    backend.SignInAnonymously();
    double signInMs = std::chrono::duration<double, std::milli>(Clock::now() - signIn).count();
    std::printf("idle listeners   lumivale %zu open (asked for %d), %.1f KB each; a write to the last one delivered in %.1f ms; "
                "a sign-in beside them %.1f ms; fan-out to %d: median %.1f ms\n",
                us.open, listeners, us.kilobytesEach, us.lastDeliveryMs, signInMs, fanout, us.fanoutMs);
    std::optional<ListenerFigures> them;
    if (redisServer) {
        them = MeasureListeners(RedisListeners(redisServer->Port(), redisServer->Pid()), static_cast<int>(us.open), fanout);
        std::printf("idle listeners   redis %zu open, %.1f KB each; a publish to the last one delivered in %.1f ms; fan-out to %d: "
                    "median %.1f ms\n",
                    them->open, them->kilobytesEach, them->lastDeliveryMs, fanout, them->fanoutMs);
    }
    std::fflush(stdout);
    auto theirs = [&](auto field) { return them ? std::optional<double>(static_cast<double>((*them).*field)) : std::nullopt; };
    report.Row("idle listeners open at the descriptor limit", static_cast<double>(us.open), theirs(&ListenerFigures::open), "%.0f", true);
    report.Row("idle listeners: server memory KB each", us.kilobytesEach, theirs(&ListenerFigures::kilobytesEach), "%.1f", false);
    report.Row("idle listeners: a write to the last one, ms to delivery", us.lastDeliveryMs, theirs(&ListenerFigures::lastDeliveryMs), "%.1f", false);
    report.Row("idle listeners: a new sign-in beside them, ms", signInMs, std::nullopt, "%.1f", false);
    report.Row("fan-out to " + std::to_string(fanout) + " listeners of one path, median ms to the last", us.fanoutMs,
               theirs(&ListenerFigures::fanoutMs), "%.1f", false);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"backend_load: load figures for lumivale-server beside a redis-server with a sync per write "
                 "(write+echo latency, small reads alone and during writes, idle listeners up to the descriptor "
                 "limit, fan-out), ending in a table with the ratios"};
    int writes = 500, listeners = 19900, fanout = 1000, readConnections = 64, readWriters = 64;
    double readSeconds = 3;
    bool withRedis = true;
    int serverThreads = 0;
    std::vector<int> clientCounts = {1, 8, 64};
    app.add_option("--writes", writes, "writes per client in the echo test (at 8 clients; fewer each above)");
    app.add_option("--clients", clientCounts, "client counts for the echo test");
    app.add_option("--read-connections", readConnections, "connections of the small-read test");
    app.add_option("--read-writers", readWriters, "writing clients during the second small-read test");
    app.add_option("--read-seconds", readSeconds, "how long each small-read test runs");
    app.add_option("--listeners", listeners,
                   "idle listeners to ask for; the server takes as many as its descriptors allow (the default asks "
                   "for more than a 20,000-descriptor process can hold)");
    app.add_option("--fanout", fanout, "listeners of the one path that changes (at most 1000)")->check(CLI::Range(1, 1000));
    app.add_flag("!--no-redis", withRedis, "measure lumivale-server only");
    app.add_option("--server-threads", serverThreads, "the server's I/O threads (0: its default)");
    int acrossListeners = 50000;
    app.add_option("--across-listeners", acrossListeners, "listeners across three servers on one PostgreSQL (0: none)");
    CLI11_PARSE(app, argc, argv);
    RaiseDescriptorLimit();
    try {
        // The production keep-alive interval, so idle streams are idle; every listener comes from
        // this one address and account, so their caps are off.
        nlohmann::json settings{{"keepalive_seconds", 15}, {"max_connections_per_address", 0}, {"max_streams_per_account", 0}};
        if (serverThreads > 0) settings["threads"] = serverThreads;
        LiveBackend backend(settings, false);
        ClientMaker ours = [&](net::io_context& io, int index) { return std::make_unique<LumivaleClient>(io, backend, index); };
        std::unique_ptr<RedisProcess> redisServer;
        ClientMaker redis;
        if (withRedis) {
            redisServer = std::make_unique<RedisProcess>();
            unsigned short port = redisServer->Port();
            redis = [port](net::io_context& io, int index) { return std::make_unique<RedisClient>(io, port, index); };
        }
        const ClientMaker* theirs = withRedis ? &redis : nullptr;
        Report report;
        for (int clients : clientCounts) {
            CompareEcho(report, ours, theirs, clients, std::max(1, writes * 8 / std::max(clients, 8)));
        }
        CompareReads(report, ours, theirs, readConnections, readSeconds, 0);
        CompareReads(report, ours, theirs, readConnections, readSeconds, readWriters);
        CompareListeners(report, backend, redisServer.get(), std::max(listeners, fanout), fanout);
        if (acrossListeners > 0) backend::bench::ListenersAcrossServers(acrossListeners, 3);
        report.Print();
    } catch (const std::exception& error) {
        std::cerr << "backend_load: " << error.what() << "\n";
        return 1;
    }
}
