#include "backend/server/HttpSession.h"

namespace backend {
namespace {
constexpr auto kRefusalLinger = std::chrono::seconds(1);
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
constexpr std::size_t kReadAhead = 16 * 1024;
} // namespace

HttpSession::HttpSession(tcp::socket socket, Router& router, net::thread_pool& handlers, const Options& options)
    : m_stream(std::move(socket)), m_router(router), m_handlers(handlers), m_options(options) {}

void HttpSession::Run() {
    net::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->ReadRequest(); });
}

void HttpSession::Refuse(const ApiError& error) {
    net::dispatch(m_stream.get_executor(), [self = shared_from_this(), error] {
        // Refused connections must give their descriptors back soon, or a flood of them would take all.
        self->m_linger = kRefusalLinger;
        HttpRequest request;
        request.version(11);
        self->Reply(std::make_shared<HttpResponse>(ErrorResponse(request, error)), true);
    });
}

void HttpSession::ReadRequest() {
    m_parser.emplace();
    m_parser->body_limit(m_options.maxBodyBytes);
    m_parser->header_limit(kMaxHeaderBytes);
    if (m_firstRequest || m_buffer.size() > 0) {
        // A new connection, or the next request already in the buffer: the header is due now.
        m_firstRequest = false;
        m_stream.expires_after(m_options.headerTimeout);
        ReadHeader();
        return;
    }
    m_stream.expires_after(m_options.idleTimeout);
    m_stream.async_read_some(m_buffer.prepare(kReadAhead), [self = shared_from_this()](beast::error_code error, std::size_t got) {
        if (error) {
            self->OnReadFailed(error);
            return;
        }
        self->m_buffer.commit(got);
        self->m_stream.expires_after(self->m_options.headerTimeout);
        self->ReadHeader();
    });
}

void HttpSession::ReadHeader() {
    http::async_read_header(m_stream, m_buffer, *m_parser, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error) {
            self->OnReadFailed(error);
            return;
        }
        self->ReadBody();
    });
}

void HttpSession::ReadBody() {
    if (m_parser->is_done()) {
        Dispatch();
        return;
    }
    m_stream.expires_after(m_options.idleTimeout);
    http::async_read_some(m_stream, m_buffer, *m_parser, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error) {
            self->OnReadFailed(error);
            return;
        }
        self->ReadBody();
    });
}

void HttpSession::OnReadFailed(beast::error_code error) {
    if (error == http::error::body_limit) {
        auto request = std::make_shared<HttpRequest>(m_parser->release());
        Reply(std::make_shared<HttpResponse>(
                  ErrorResponse(*request, ApiError(413, "too-large", "the body is over the size limit"))),
              true);
        return;
    }
    if (error == http::error::end_of_stream || error == beast::error::timeout || error == net::error::operation_aborted ||
        error == net::error::connection_reset || error == net::error::eof) {
        Close();
        return;
    }
    HttpRequest request;
    request.version(11);
    Reply(std::make_shared<HttpResponse>(
              ErrorResponse(request, ApiError(400, "invalid-request", "the request is not valid HTTP"))),
          true);
}

void HttpSession::Dispatch() {
    auto request = std::make_shared<HttpRequest>(m_parser->release());
    m_stream.expires_never();
    // Reads never wait for a write, and writes are answered when their commit completes, so both
    // are handled here; what may wait goes to the handlers.
    if (Router::NeverWaits(*request)) {
        Finish(Handle(*request), request);
        return;
    }
    net::post(m_handlers, [self = shared_from_this(), request] {
        auto outcome = std::make_shared<Router::Outcome>(self->Handle(*request));
        net::post(self->m_stream.get_executor(), [self, outcome, request] { self->Finish(std::move(*outcome), request); });
    });
}

Router::Outcome HttpSession::Handle(const HttpRequest& request) {
    // Nothing may escape: a lost exception in the pool or on the strand ends the process.
    try {
        return m_router.Handle(request);
    } catch (...) {
        return InternalErrorResponse(request.version());
    }
}

void HttpSession::Finish(Router::Outcome outcome, const std::shared_ptr<HttpRequest>& request) {
    if (outcome.write) {
        m_router.Commit(*request, std::move(*outcome.write), [self = shared_from_this(), request](Router::Outcome done) {
            auto answer = std::make_shared<Router::Outcome>(std::move(done));
            net::post(self->m_stream.get_executor(), [self, answer, request] { self->Finish(std::move(*answer), request); });
        });
        return;
    }
    if (outcome.stream) {
        auto socket = std::make_shared<tcp::socket>(m_stream.release_socket());
        net::post(m_handlers, [self = shared_from_this(), socket, stream = std::move(*outcome.stream),
                               slot = std::move(m_slot)]() mutable {
            try {
                self->m_router.OpenStream(std::move(*socket), stream, std::move(slot));
            } catch (...) {
                // The socket closes as it goes; the client sees the stream end and reconnects.
            }
        });
        return;
    }
    if (outcome.file) {
        bool closeAfter = !outcome.file->keep_alive();
        Reply(std::make_shared<FileResponse>(std::move(*outcome.file)), closeAfter);
        return;
    }
    bool closeAfter = !outcome.response->keep_alive();
    Reply(std::make_shared<HttpResponse>(std::move(*outcome.response)), closeAfter);
}

template <typename Body>
void HttpSession::Reply(std::shared_ptr<http::response<Body>> response, bool closeAfter) {
    if (closeAfter) response->keep_alive(false);
    auto serializer = std::make_shared<http::response_serializer<Body>>(*response);
    WriteSome(std::move(response), std::move(serializer), closeAfter);
}

template <typename Body>
void HttpSession::WriteSome(std::shared_ptr<http::response<Body>> response,
                            std::shared_ptr<http::response_serializer<Body>> serializer, bool closeAfter) {
    // The deadline is renewed for every piece, so a large answer to a slow reader goes on as long
    // as the reader keeps taking bytes.
    m_stream.expires_after(m_options.idleTimeout);
    http::async_write_some(m_stream, *serializer,
                           [self = shared_from_this(), response, serializer, closeAfter](beast::error_code error, std::size_t) {
                               if (error) {
                                   self->Close();
                                   return;
                               }
                               if (!serializer->is_done()) {
                                   self->WriteSome(response, serializer, closeAfter);
                                   return;
                               }
                               if (closeAfter) {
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
    m_stream.expires_after(m_linger);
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
