/*
 * Builds the HTTP answers of the server. JsonResponse serializes a tree and ErrorResponse an
 * ApiError, and both pass through MakeResponse, which takes the HTTP version and keep-alive choice
 * from the request. InternalErrorResponse stands apart: it needs just the version and a fixed
 * text.
 */
#include "backend/server/HttpTypes.h"

#include "backend/server/ApiError.h"
#include "backend/store/Utf8.h"

namespace backend {

HttpResponse MakeResponse(const HttpRequest& request, http::status status, std::string body,
                          const std::string& contentType) {
    HttpResponse response{status, request.version()};
    response.set(http::field::server, "lumivale-server");
    response.set(http::field::content_type, contentType);
    response.keep_alive(request.keep_alive());
    response.body() = std::move(body);
    // Sets Content-Length from the body, so it must come after the body is in place.
    response.prepare_payload();
    return response;
}

HttpResponse JsonResponse(const HttpRequest& request, const nlohmann::json& body, http::status status) {
    // Trees written by older servers may hold bad bytes in keys; they go out replaced.
    return MakeResponse(request, status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                        "application/json; charset=utf-8");
}

HttpResponse ErrorResponse(const HttpRequest& request, const ApiError& error) {
    // Messages may quote what the request held, which need not be UTF-8.
    HttpResponse response = JsonResponse(request, {{"error", error.Code()}, {"message", Utf8::Sanitized(error.what())}},
                                         static_cast<http::status>(error.Status()));
    // set replaces a field of the same name, so an extra header wins over one MakeResponse has
    // set.
    for (const auto& [name, value] : error.ExtraHeaders()) response.set(name, value);
    return response;
}

HttpResponse InternalErrorResponse(unsigned version) {
    HttpResponse response{http::status::internal_server_error, version};
    response.set(http::field::server, "lumivale-server");
    response.set(http::field::content_type, "application/json; charset=utf-8");
    response.keep_alive(false);
    // A literal, so this last-resort answer does not depend on serializing JSON.
    response.body() = R"({"error":"internal","message":"the server failed; nothing was written"})";
    response.prepare_payload();
    return response;
}

} // namespace backend
