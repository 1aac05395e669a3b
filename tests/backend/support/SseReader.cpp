/*
 * Opens an event stream over HTTP and turns its chunks into queued events for the test thread. The
 * constructor sends the request and reads the header on the caller's thread, and starts the reader
 * thread only for status 200. ReadLoop then feeds each chunk to Consume, which cuts out complete
 * events and wakes waiters in Next and WaitForEnd. The mutex guards the queue, the unfinished
 * text, the keep-alive count and the end flag; the status needs no lock because it is set before
 * the thread starts.
 */
#include "tests/backend/support/SseReader.h"

#include "tests/backend/support/TestHttp.h"

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <stdexcept>

namespace backend::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

struct SseReader::Connection {
    net::io_context io;
    net::ip::tcp::socket socket{io};
    beast::flat_buffer buffer;
    http::response_parser<http::empty_body> parser;
};

SseReader::SseReader(const std::string& baseUrl, const std::string& target) : m_connection(std::make_unique<Connection>()) {
    TestHttp address(baseUrl);
    net::ip::tcp::resolver resolver(m_connection->io);
    net::connect(m_connection->socket, resolver.resolve(address.Host(), address.Port()));
    http::request<http::empty_body> request{http::verb::get, target, 11};
    request.set(http::field::host, address.Host());
    request.set(http::field::accept, "text/event-stream");
    http::write(m_connection->socket, request);
    // The parser's default body limit would cut off a long-running stream.
    m_connection->parser.body_limit(boost::none);
    beast::error_code error;
    http::read_header(m_connection->socket, m_connection->buffer, m_connection->parser, error);
    if (!m_connection->parser.is_header_done()) throw std::runtime_error("no answer to the stream request");
    m_status = static_cast<int>(m_connection->parser.get().result_int());
    if (m_status != 200) {
        // No reader thread will run to set this, so WaitForEnd would otherwise wait out its
        // timeout.
        m_ended = true;  // a refused stream answers with a plain error body
        return;
    }
    m_thread = std::thread([this] { ReadLoop(); });
}

// Shutting the socket down makes a blocked read return; joining first could wait for as long as
// the server keeps the stream open. The thread must be finished before the members it uses are
// destroyed.
SseReader::~SseReader() {
    Close();
    if (m_thread.joinable()) m_thread.join();
}

void SseReader::Close() {
    beast::error_code ignored;
    m_connection->socket.shutdown(net::ip::tcp::socket::shutdown_both, ignored);
}

void SseReader::ReadLoop() {
    // The parser keeps a reference to this callback, not a copy, so it must be a named object that
    // outlives the read loop. Returning the full size tells the parser that the chunk was
    // consumed.
    auto onChunk = [this](std::uint64_t, beast::string_view body, beast::error_code&) {
        Consume(std::string(body));
        return body.size();
    };
    m_connection->parser.on_chunk_body(onChunk);
    beast::error_code error;
    while (!error && !m_connection->parser.is_done()) {
        http::read_some(m_connection->socket, m_connection->buffer, m_connection->parser, error);
    }
    // Reached on a server end, a read error or a local Close alike, so WaitForEnd reports true for
    // each of them.
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

// A chunk may hold part of an event or several, so text stays in m_pending until a blank line
// completes it. With "event: put\ndata: {}\n\n", the break is found at 19, 21 characters are
// erased, and the lines give the name "put" and an empty object.
void SseReader::Consume(const std::string& text) {
    std::lock_guard lock(m_mutex);
    m_pending += text;
    std::size_t end;
    while ((end = m_pending.find("\n\n")) != std::string::npos) {
        std::string block = m_pending.substr(0, end);
        m_pending.erase(0, end + 2);
        // A block that starts with a colon is an SSE comment; it is counted and never queued.
        if (block.rfind(":", 0) == 0) {
            ++m_keepAlives;
            continue;
        }
        Event event;
        std::size_t start = 0;
        while (start < block.size()) {
            std::size_t newline = block.find('\n', start);
            if (newline == std::string::npos) newline = block.size();
            std::string line = block.substr(start, newline - start);
            if (line.rfind("event: ", 0) == 0) event.name = line.substr(7);
            // With exceptions off, bad JSON yields a discarded value; a throw here would leave the
            // reader thread and terminate the program.
            if (line.rfind("data: ", 0) == 0) event.data = nlohmann::json::parse(line.substr(6), nullptr, false);
            start = newline + 1;
        }
        m_events.push_back(std::move(event));
    }
    m_changed.notify_all();
}

std::optional<SseReader::Event> SseReader::Next(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // Only a queued event satisfies the wait. Events queued before the stream ended are still
    // delivered, but an ended stream with an empty queue waits out the full timeout.
    if (!m_changed.wait_for(lock, timeout, [this] { return !m_events.empty(); })) return std::nullopt;
    Event event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

std::string SseReader::Connect(bool listening) {
    auto connected = Next();
    if (!connected || connected->name != "connected") throw std::runtime_error("the stream sent no connected event");
    if (!listening) return connected->data["connection"];
    // The first put is taken off the queue and dropped, so the caller's next call to Next sees
    // only later events.
    auto first = Next();
    if (!first || first->name != "put") throw std::runtime_error("the stream sent no first put");
    return connected->data["connection"];
}

bool SseReader::WaitForEnd(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_ended; });
}

int SseReader::KeepAlives() const {
    std::lock_guard lock(m_mutex);
    return m_keepAlives;
}

} // namespace backend::test
