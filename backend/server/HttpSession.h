#pragma once

#include "backend/server/ApiError.h"
#include "backend/server/HttpTypes.h"
#include "backend/server/Router.h"
#include "backend/server/SlotLimit.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace backend {

// One keep-alive HTTP connection: reads requests one by one and writes the router's answers,
// or hands the socket to a stream. Database reads and writes are handled on the I/O thread (a
// write is answered when the store completes its commit); the rest runs on the handler pool, so
// the I/O threads never wait for the store and streams keep flowing while writes are committed.
//
// A connection that sends nothing is dropped: the header must be complete `headerTimeout` after
// the connection opens (or after the next request's first byte), a kept-alive connection may wait
// `idleTimeout` for its next request, and reading a body or writing an answer may stall for no
// longer than `idleTimeout` at a time.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    struct Options {
        std::size_t maxBodyBytes = 16 * 1024 * 1024;
        std::chrono::seconds idleTimeout{30};
        std::chrono::seconds headerTimeout{10};
    };

    HttpSession(tcp::socket socket, Router& router, net::thread_pool& handlers, const Options& options);
    // Keeps the connection's place among the open ones while the connection lasts (also as a stream).
    void Hold(SlotLimit::Slot slot) { m_slot = std::move(slot); }
    void Run();
    // Answers `error` at once and closes, for a connection over a limit.
    void Refuse(const ApiError& error);

private:
    void ReadRequest();
    void ReadHeader();
    void ReadBody();
    void OnReadFailed(beast::error_code error);
    void Dispatch();
    Router::Outcome Handle(const HttpRequest& request);
    void Finish(Router::Outcome outcome, const std::shared_ptr<HttpRequest>& request);
    template <typename Body>
    void Reply(std::shared_ptr<http::response<Body>> response, bool closeAfter);
    template <typename Body>
    void WriteSome(std::shared_ptr<http::response<Body>> response,
                   std::shared_ptr<http::response_serializer<Body>> serializer, bool closeAfter);
    void Close();
    void Drain();

    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    Router& m_router;
    net::thread_pool& m_handlers;
    Options m_options;
    SlotLimit::Slot m_slot;
    bool m_firstRequest = true;
    std::chrono::seconds m_linger{5};  // how long a closing connection waits for the peer to finish
    std::vector<char> m_drain;
};

} // namespace backend
