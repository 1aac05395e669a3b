/*
 * Accepts connections on one background thread and gives each accepted socket a thread of its own,
 * which reads one request, passes it to the handler and writes the answer back. Handlers can
 * therefore run at the same time, and state they share with each other or with the test needs its
 * own locking.
 */
#include "LoopbackHttpServer.h"

#include <boost/beast/core.hpp>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

LoopbackHttpServer::LoopbackHttpServer(Handler handler)
    : m_handler(std::move(handler)), m_acceptor(m_io, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    m_port = m_acceptor.local_endpoint().port();
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Set before the wake connection, because AcceptLoop looks at the flag only after accept
    // returns.
    m_stopping = true;
    // A connection of our own wakes the blocking accept.
    boost::system::error_code ignored;
    tcp::socket wake(m_io);
    wake.connect(tcp::endpoint(asio::ip::address_v4::loopback(), m_port), ignored);
    m_acceptThread.join();
    // With the accept thread joined, no further connection threads can be added.
    std::lock_guard lock(m_mutex);
    for (auto& connection : m_connections) connection.join();
}

std::string LoopbackHttpServer::Url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + target;
}

LoopbackHttpServer::Response LoopbackHttpServer::Reply(unsigned status, std::string body, const std::string& contentType) {
    Response response(static_cast<http::status>(status), 11);
    response.set(http::field::content_type, contentType);
    response.body() = std::move(body);
    response.keep_alive(false);
    // Derives Content-Length from the body, so it comes after the body is set.
    response.prepare_payload();
    return response;
}

void LoopbackHttpServer::AcceptLoop() {
    for (;;) {
        tcp::socket socket(m_io);
        boost::system::error_code error;
        m_acceptor.accept(socket, error);
        if (m_stopping) return;
        if (error) continue;
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back([this, s = std::move(socket)]() mutable { Serve(std::move(s)); });
    }
}

void LoopbackHttpServer::Serve(tcp::socket socket) {
    boost::beast::flat_buffer buffer;
    Request request;
    boost::system::error_code error;
    http::read(socket, buffer, request, error);
    if (error) return;
    Response response = m_handler(request);
    http::write(socket, response, error);
    socket.shutdown(tcp::socket::shutdown_send, error);
}
