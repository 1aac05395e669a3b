#pragma once

#include "backend/server/HttpTypes.h"
#include "backend/server/Router.h"

#include <memory>
#include <optional>
#include <vector>

namespace backend {

// One keep-alive HTTP connection: reads requests one by one and writes the router's answers,
// or hands the socket to a stream. Requests are handled on the handler pool, so the I/O threads
// never wait for the store and streams keep flowing while writes are committed.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, Router& router, net::thread_pool& handlers, std::size_t maxBodyBytes);
    void Run();

private:
    void ReadRequest();
    void OnRequest(beast::error_code error);
    void Finish(Router::Outcome outcome);
    void Reply(HttpResponse response, bool closeAfter);
    void Close();
    void Drain();

    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::shared_ptr<HttpResponse> m_response;
    Router& m_router;
    net::thread_pool& m_handlers;
    std::size_t m_maxBodyBytes;
    std::vector<char> m_drain;
};

} // namespace backend
