#pragma once

#include <utility>  // asio's awaitable support needs std::exchange declared first

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace backend {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

using HttpRequest = http::request<http::string_body>;
using HttpResponse = http::response<http::string_body>;

class ApiError;

inline std::string_view View(beast::string_view text) { return {text.data(), text.size()}; }

HttpResponse MakeResponse(const HttpRequest& request, http::status status, std::string body,
                          const std::string& contentType);
HttpResponse JsonResponse(const HttpRequest& request, const nlohmann::json& body, http::status status = http::status::ok);
HttpResponse ErrorResponse(const HttpRequest& request, const ApiError& error);
// The answer when handling failed in an unforeseen way; it closes the connection.
HttpResponse InternalErrorResponse(unsigned version);

} // namespace backend
