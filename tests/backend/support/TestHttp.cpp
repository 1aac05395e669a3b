/*
 * Sends single blocking HTTP requests to a server and builds the database paths they use. The
 * constructor splits the base address once; Request then opens a new connection each time, so
 * calls share nothing but host and port. Connection and protocol failures throw, while an HTTP
 * error status comes back as an ordinary reply.
 */
#include "tests/backend/support/TestHttp.h"

#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <stdexcept>

namespace backend::test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

TestHttp::TestHttp(const std::string& baseUrl) {
    const std::string scheme = "http://";
    std::string rest = baseUrl.substr(baseUrl.rfind(scheme, 0) == 0 ? scheme.size() : 0);
    std::size_t colon = rest.rfind(':');
    m_host = rest.substr(0, colon);
    m_port = rest.substr(colon + 1);
}

HttpReply TestHttp::Request(const std::string& method, const std::string& target, const std::string& body,
                            const Headers& headers) const {
    net::io_context io;
    net::ip::tcp::resolver resolver(io);
    beast::tcp_stream stream(io);
    stream.expires_after(std::chrono::seconds(30));
    stream.connect(resolver.resolve(m_host, m_port));
    http::request<http::string_body> request;
    request.method_string(method);
    request.target(target);
    request.version(11);
    request.set(http::field::host, m_host);
    request.set(http::field::connection, "close");
    // Set after the defaults, so a caller can replace Host or Connection; a name given twice keeps
    // its last value.
    for (const auto& [name, value] : headers) request.set(name, value);
    // These methods get a Content-Length even with an empty body, so the server sees an explicit
    // 0; other methods carry one only when there is a body.
    if (!body.empty() || method == "PUT" || method == "POST" || method == "PATCH") {
        request.body() = body;
        request.prepare_payload();
    }
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Raises the parser's default limit for large answers; anything over 64 MiB makes the read
    // throw.
    parser.body_limit(64 * 1024 * 1024);
    // A HEAD answer may announce a length but carries no body, so without this the read would wait
    // for bytes that never come.
    if (method == "HEAD") parser.skip(true);
    http::read(stream, buffer, parser);
    auto response = parser.release();
    HttpReply reply;
    reply.status = static_cast<int>(response.result_int());
    reply.body = response.body();
    for (const auto& field : response) {
        std::string name(field.name_string());
        // Header names ignore case, so lowering them gives tests one spelling to look up. A
        // repeated header keeps its last value.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        reply.headers[name] = std::string(field.value());
    }
    beast::error_code ignored;
    // The server may have closed first, and that error must not spoil a complete reply.
    stream.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    return reply;
}

// Nothing is escaped here, so pass parts that are already URL-encoded. Path "a/b", token "t" and
// extra "x=1" give "/db/a/b.json?auth=t&x=1"; with an empty token the query is just "x=1".
std::string DbTarget(const std::string& path, const std::string& token, const std::string& extraQuery) {
    std::string target = "/db/" + path + ".json";
    std::string query = token.empty() ? "" : "auth=" + token;
    if (!extraQuery.empty()) query += (query.empty() ? "" : "&") + extraQuery;
    return query.empty() ? target : target + "?" + query;
}

} // namespace backend::test
