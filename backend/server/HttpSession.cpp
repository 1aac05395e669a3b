#include "backend/server/HttpSession.h"

#include "backend/server/ApiError.h"

#include <chrono>

namespace backend {
namespace {
constexpr auto kIdleTimeout = std::chrono::seconds(120);
constexpr auto kLingerTimeout = std::chrono::seconds(5);
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
} // namespace

HttpSession::HttpSession(tcp::socket socket, Router& router, net::thread_pool& handlers, std::size_t maxBodyBytes)
    : m_stream(std::move(socket)), m_router(router), m_handlers(handlers), m_maxBodyBytes(maxBodyBytes) {}

void HttpSession::Run() {
    net::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->ReadRequest(); });
}

void HttpSession::ReadRequest() {
    m_parser.emplace();
    m_parser->body_limit(m_maxBodyBytes);
    m_parser->header_limit(kMaxHeaderBytes);
    m_stream.expires_after(kIdleTimeout);
    http::async_read(m_stream, m_buffer, *m_parser,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRequest(error); });
}

void HttpSession::OnRequest(beast::error_code error) {
    if (error == http::error::body_limit) {
        HttpRequest request = m_parser->release();
        Reply(ErrorResponse(request, ApiError(413, "too-large", "the body is over the size limit")), true);
        return;
    }
    if (error == http::error::end_of_stream || error == beast::error::timeout || error == net::error::operation_aborted ||
        error == net::error::connection_reset || error == net::error::eof) {
        Close();
        return;
    }
    if (error) {
        HttpRequest request;
        request.version(11);
        Reply(ErrorResponse(request, ApiError(400, "invalid-request", "the request is not valid HTTP")), true);
        return;
    }
    auto request = std::make_shared<HttpRequest>(m_parser->release());
    m_stream.expires_never();
    net::post(m_handlers, [self = shared_from_this(), request] {
        auto outcome = std::make_shared<Router::Outcome>(self->m_router.Handle(*request));
        net::post(self->m_stream.get_executor(), [self, outcome] { self->Finish(std::move(*outcome)); });
    });
}

void HttpSession::Finish(Router::Outcome outcome) {
    if (outcome.stream) {
        auto socket = std::make_shared<tcp::socket>(m_stream.release_socket());
        net::post(m_handlers, [self = shared_from_this(), socket, stream = std::move(*outcome.stream)] {
            self->m_router.OpenStream(std::move(*socket), stream);
        });
        return;
    }
    bool closeAfter = !outcome.response->keep_alive();
    Reply(std::move(*outcome.response), closeAfter);
}

void HttpSession::Reply(HttpResponse response, bool closeAfter) {
    if (closeAfter) response.keep_alive(false);
    m_response = std::make_shared<HttpResponse>(std::move(response));
    m_stream.expires_after(kIdleTimeout);
    http::async_write(m_stream, *m_response, [self = shared_from_this(), closeAfter](beast::error_code error, std::size_t) {
        self->m_response.reset();
        if (error || closeAfter) {
            self->Close();
            return;
        }
        self->ReadRequest();
    });
}

void HttpSession::Close() {
    // Read what the peer still sends before closing: closing with unread data resets the
    // connection, and the peer could lose the answer (a refused oversized body, for one).
    beast::error_code ignored;
    m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    m_stream.expires_after(kLingerTimeout);
    m_drain.resize(16 * 1024);
    Drain();
}

void HttpSession::Drain() {
    m_stream.async_read_some(net::buffer(m_drain), [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error) {
            self->m_stream.close();
            return;
        }
        self->Drain();
    });
}

} // namespace backend
