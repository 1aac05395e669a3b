#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

// Why a request got no HTTP response at all.
enum class HttpTransportError {
    None,
    CouldNotConnect,  // refused or unreachable
    Timeout,
    HostNotFound,
    BadUrl,           // malformed, or a scheme other than http and https
    Cancelled,        // the client shut down first
    Other,            // TLS, broken connection, malformed response, ...
};

// One HTTP exchange, filled in by the client's worker thread. Poll IsDone (from the frame loop, or
// await it in a task); the other results are valid once it is done and read as empty before.
class HttpRequest {
public:
    explicit HttpRequest(std::string url) : m_url(std::move(url)) {}

    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    // 0..1 of the response body, when the server said how long it is; 1 once done.
    float Progress() const;

    // Done with a 2xx response.
    bool Succeeded() const { return IsDone() && m_transportError == HttpTransportError::None && m_status >= 200 && m_status < 300; }
    bool IsTransportError() const { return IsDone() && m_transportError != HttpTransportError::None; }
    HttpTransportError TransportError() const { return IsDone() ? m_transportError : HttpTransportError::None; }
    // What went wrong in transport; empty when a response arrived.
    const std::string& ErrorText() const { return IsDone() ? m_errorText : Empty(); }
    // The HTTP status code of the response, 0 when there was none.
    long StatusCode() const { return IsDone() ? m_status : 0; }
    // The response body.
    const std::string& Text() const { return IsDone() ? m_body : Empty(); }
    const std::string& Url() const { return m_url; }

private:
    friend class HttpClient;
    static const std::string& Empty();
    void Finish(HttpTransportError error, std::string errorText, long status);

    std::string m_url;
    std::string m_body;
    std::string m_errorText;
    long m_status = 0;
    HttpTransportError m_transportError = HttpTransportError::None;
    std::atomic<std::int64_t> m_received{0};
    std::atomic<std::int64_t> m_expected{0};
    std::atomic<bool> m_done{false};
};

} // namespace engine
