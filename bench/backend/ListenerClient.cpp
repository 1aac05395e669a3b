// One client process of the listeners-across-servers bench: opens many idle streams to one server
// (one epoll loop, no thread per stream), every `watch-every`th on the watched target and the others
// on paths of their own, says "ready" once each has its first value, then says
// "delivered <count> <unix ms>" once every watching stream has seen the marker, with the time the
// last one saw it.
#include <CLI/CLI.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One open stream and how far it has got. gotFirst and sawMarker only go from false to true, so a
// stream adds at most one to each of the counters in main.
struct Stream {
    int socket = -1;
    std::string tail;  // the end of what came, so a marker split between reads is still found
    bool gotFirst = false;
    bool watching = false;
    bool sawMarker = false;
};

// Wall-clock time rather than a steady clock, because the bench process subtracts its own Unix
// reading from the number printed here.
long long UnixMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Returns a connected, blocking socket that the caller owns, or -1 with nothing left open.
int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"backend_listener_client: idle stream listeners for the listeners-across-servers bench"};
    int port = 0, count = 0, firstIndex = 0, watchEvery = 10;
    std::string marker, watched, pattern;
    app.add_option("--port", port, "the server's loopback port")->required();
    app.add_option("--count", count, "streams to open")->required();
    app.add_option("--first-index", firstIndex, "the number of this client's first stream among all clients'");
    app.add_option("--watch-every", watchEvery, "one stream in this many listens to the watched target");
    app.add_option("--watched", watched, "the target whose streams wait for the marker")->required();
    app.add_option("--pattern", pattern, "the other streams' target, {} standing for the stream's number")->required();
    app.add_option("--marker", marker, "the text the watching streams wait for")->required();
    CLI11_PARSE(app, argc, argv);
    // An interval of 0 would make the modulo below divide by zero, and without {} the replace
    // below would be given npos and throw.
    if (watchEvery < 1 || pattern.find("{}") == std::string::npos) {
        std::fprintf(stderr, "backend_listener_client: --watch-every must be at least 1 and --pattern hold {}\n");
        return 2;
    }

    int poller = epoll_create1(0);
    int watchers = 0;
    std::vector<Stream> streams(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Stream& stream = streams[static_cast<std::size_t>(i)];
        stream.socket = Connect(port);
        if (stream.socket < 0) {
            std::fprintf(stderr, "backend_listener_client: stream %d could not connect\n", i);
            return 1;
        }
        // Numbers run on across clients: with a first index of 2502 and one watcher in ten, stream
        // 8 is number 2510 and watches, while stream 0 puts 2502 into the pattern.
        int number = firstIndex + i;
        stream.watching = number % watchEvery == 0;
        watchers += stream.watching ? 1 : 0;
        std::string target = pattern;
        if (!stream.watching) target.replace(target.find("{}"), 2, std::to_string(number));
        std::string request = "GET " + (stream.watching ? watched : target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
        if (write(stream.socket, request.data(), request.size()) != static_cast<ssize_t>(request.size())) return 1;
        epoll_event interest{};
        interest.events = EPOLLIN;
        // The event carries the stream's index, not its descriptor, so the read loop finds the
        // Stream directly; the vector keeps its size from here on.
        interest.data.u32 = static_cast<std::uint32_t>(i);
        epoll_ctl(poller, EPOLL_CTL_ADD, stream.socket, &interest);
    }

    int first = 0, seen = 0;
    long long lastSeen = 0;
    bool saidReady = false;
    std::vector<epoll_event> events(1024);
    char buffer[8192];
    while (seen < watchers || first < count) {
        // Checked before the wait, which has no timeout: waiting first would hold the line back
        // until some stream next got data. The flush is needed because stdout into a pipe is
        // block-buffered.
        if (!saidReady && first == count) {
            std::printf("ready\n");
            std::fflush(stdout);
            saidReady = true;
        }
        int ready = epoll_wait(poller, events.data(), static_cast<int>(events.size()), -1);
        for (int e = 0; e < ready; ++e) {
            Stream& stream = streams[events[static_cast<std::size_t>(e)].data.u32];
            // The sockets block, so each readable event gets a single read. Epoll is
            // level-triggered here, so bytes beyond the 8192 raise the event again on the next
            // wait.
            ssize_t got = read(stream.socket, buffer, sizeof buffer);
            if (got <= 0) {
                std::fprintf(stderr, "backend_listener_client: the server closed a stream\n");
                return 1;
            }
            std::string text = stream.tail + std::string(buffer, static_cast<std::size_t>(got));
            if (!stream.gotFirst && text.find("event: put") != std::string::npos) {
                stream.gotFirst = true;
                ++first;
            }
            // The kept tail can still hold the marker when more bytes arrive, so without sawMarker
            // a stream could count twice. A marker that comes before "ready" was said does not
            // count.
            if (saidReady && stream.watching && !stream.sawMarker && text.find(marker) != std::string::npos) {
                stream.sawMarker = true;
                ++seen;
                lastSeen = UnixMilliseconds();
            }
            // The last 128 bytes are enough to join a split marker of up to 129 characters; a text
            // of 300 bytes keeps bytes 172 to 299.
            stream.tail = text.substr(text.size() > 128 ? text.size() - 128 : 0);
        }
    }
    std::printf("delivered %d %lld\n", seen, lastSeen);
    std::fflush(stdout);
    return 0;
}
